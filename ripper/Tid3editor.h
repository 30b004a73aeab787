#pragma once
// The ID3 tag editor: browse folders for MP3 files, show the ID3v1 tag of the selected file
// (or its ID3v2 tag when it has no v1 tag), edit it, save it as a v1 or a v2 tag, or remove it.
// The tag's fields are the shared tags::Id3TagForm; failed saves and removals are reported
// and leave the file unchanged (the tag library's guarantee).
//
//   Tid3editor editor(mainForm);
//   editor.selectFile(path);   // shows its folder, selects it and shows its tag
//   editor.exec();
//
// User-interface thread only.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QFileIconProvider;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class TId3Help;
namespace tags {
class Id3TagForm;
}

class Tid3editor : public QDialog {
    Q_OBJECT
public:
    explicit Tid3editor(QWidget* parent = nullptr);
    ~Tid3editor() override;

    // Folder and file list (Tid3editorFolders.cpp).
    bool setFolder(const QString& folder);  // false (and nothing changes) when it is no folder
    const QString& folder() const { return m_folder; }
    QString selectedFile() const;            // full path of the selected item, empty when none
    bool selectFile(const QString& path);    // shows its folder and selects it in the list
    void UpButtonClick();
    void ShellComboBoxChange();              // a folder chosen from the list or a path typed
    void PTShellList1DblClick(const QModelIndex& index);

    // The tag.
    void PTShellList1SelectItem();
    void clearFields();
    void radio_v1Click();
    void Radio_v2Click();
    void SaveButtonClick();
    void RemoveButtonClick();
    void CloseButtonClick();
    void HelpLinkClick();

    TId3Help* helpBox = nullptr;  // set by the program's window owner

    // Controls.
    QComboBox* ShellComboBox = nullptr;
    QToolButton* UpButton = nullptr;
    QTreeView* PTShellList1 = nullptr;
    QFileSystemModel* shellModel = nullptr;
    // The tag's fields; the pointers below name its controls as this window calls them.
    tags::Id3TagForm* tagForm = nullptr;
    QLabel* VersionLabel = nullptr;  // "V1", "V2" or empty
    QLineEdit* TitleEdit = nullptr;
    QLineEdit* ArtistEdit = nullptr;
    QLineEdit* AlbumEdit = nullptr;
    QLineEdit* YearEdit = nullptr;
    QLineEdit* TrackEdit = nullptr;
    QLineEdit* CommentEdit = nullptr;
    QComboBox* GenreComboBox = nullptr;  // item i + 1 is genre i; item 0 is no genre
    QLineEdit* genreEdit = nullptr;      // free-text genre of a v2 tag, in the combo's place
    QRadioButton* radio_v1 = nullptr;
    QRadioButton* Radio_v2 = nullptr;
    QLabel* HelpLink = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildFolderControls();
    void showStartFolder();  // the user's music folder, or the home folder without one
    void fillFolderCombo();

    QString m_folder;
    // Folder and file icons from the style when the desktop has no icon theme.
    std::unique_ptr<QFileIconProvider> m_icons;
};
