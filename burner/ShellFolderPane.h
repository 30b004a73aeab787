#pragma once
// The folder browser above the compilation list: a folder box (the folder and the folders
// above it, or a path typed in), an "up one level" button, and a list of the folder's
// sub-folders and its audio files (*.mp3, *.wav, *.wave in any letter case), several of which
// can be selected and dragged onto the compilation. A drag carries the files as file URLs in
// the order they stand in the list, whatever order they were selected in.
//
//   burner::ShellFolderPane pane(parent);
//   pane.setFolder(QDir::homePath());
//   pane.UpOneLevelBtnClick();
//   QStringList files = pane.selectedFiles();   // full paths, list order
//
// User-interface thread only. The file list is read by QFileSystemModel's own thread; the
// pane touches the model only from the user-interface thread.
#include <QListView>
#include <QWidget>

class QComboBox;
class QFileIconProvider;
class QFileSystemModel;
class QMimeData;
class QToolButton;

namespace burner {

// The pane's file list: drags go out with their files in list order.
class ShellFileList : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    // What a drag of the selection carries (owned by the caller): the files' URLs in list order.
    QMimeData* selectionMimeData() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

class ShellFolderPane : public QWidget {
    Q_OBJECT
public:
    explicit ShellFolderPane(QWidget* parent = nullptr);
    ~ShellFolderPane() override;

    // False (and nothing changes) when `folder` is no folder.
    bool setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // Full paths of the selected files (folders left out), in list order.
    QStringList selectedFiles() const;
    // Full paths of every file shown, in list order (once the model has read the folder).
    QStringList shownFiles() const;

    void UpOneLevelBtnClick();
    // A folder chosen from the box or a path typed in (Enter); one that is no folder is named
    // in a message and the box goes back to the folder shown.
    void PTShellCombo1Change();

    QComboBox* PTShellCombo1 = nullptr;
    QToolButton* UpOneLevelBtn = nullptr;
    ShellFileList* PTShellList1 = nullptr;
    QFileSystemModel* shellModel = nullptr;

signals:
    // A file double-clicked in the list.
    void fileActivated(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFolderBox();
    void itemActivated(const QModelIndex& index);

    QString m_folder;
    std::unique_ptr<QFileIconProvider> m_icons;
};

} // namespace burner
