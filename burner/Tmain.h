#pragma once
// The burner's main window: the folder pane, the compilation list with its disc kind, gauge
// and usage line, and every command of the menus, buttons and the list's pop-up menu.
//
// The window shows and edits a CompilationSession (`session`): the disc kind, the two lists
// the recording control (`CDWriterXP1`, shared with the burn and erase windows) holds, the
// modified flag and the playlist file name all live there. Every change goes through the
// session, and the list is rebuilt from the session's rows afterwards, so the list never shows
// a row the control does not hold, and nothing is read back from a widget: the Save command
// follows the session's modified flag and the disc kind buttons show the session's kind.
//
// Secondary windows are created after it by BurnerWindows and reached through `windows`; a
// command whose window is not there is disabled.
//
//   Tmain main(writer);               // FormCreate runs: settings read, drops accepted
//   main.show();                      // FormShow: the latest playlist opened a moment later
//   main.addFiles({"/m/a.mp3"});      // the per-file step for each file, then the list rebuilt
//
// User-interface thread only.
#include "burner/BurnerSettings.h"
#include "burner/CompilationSession.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeWidgetItem;

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {
class CompilationListView;
class ShellFolderPane;
class TOptions;
class Tid3_tag_editor;
class Tplay;
} // namespace burner

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    // With the program's shared control (owned by the caller, outliving the window).
    explicit Tmain(cdwriter::TCDWriterXP& writer, QWidget* parent = nullptr);
    // A window with a control of its own, for a main window shown on its own.
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    // List columns; each row holds its number, its title, its time or size, and its path.
    enum Column { ColumnNumber, ColumnTitle, ColumnTimeOrSize, ColumnFileName, ColumnCount };

    struct SecondaryWindows {
        burner::TOptions* options = nullptr;
        burner::Tid3_tag_editor* id3editor = nullptr;
        burner::Tplay* play = nullptr;
        QDialog* write = nullptr;   // the burn window
        QDialog* erase = nullptr;   // the erase window
    };
    SecondaryWindows windows;
    void windowsChanged();  // enables the commands whose windows are there

    // Program-wide state.
    QString applicationFolder;  // with a trailing separator
    burner::BurnerSettings settings;
    cdwriter::TCDWriterXP& CDWriterXP1;
    burner::CompilationSession session;
    QString& playlistFileName = session.playlistFileName;  // empty until a playlist is opened or saved

    bool isAudioCd() const;
    bool isModified() const;
    void setModified(bool modified);

    // Rows of the visible list.
    int rowCount() const;
    int selectedRow() const;      // -1 when none
    QString selectedPath() const; // the selected row's file; empty when none
    QString rowText(int row, Column column) const;
    void selectRow(int row);      // selects and shows it; -1 clears the selection

    // Handlers.
    void FormCreate();
    void FormShow();
    void Timer1Timer();           // the deferred opening of the latest playlist
    // A playlist named when the program is started (a file manager's "Open with"): opened at
    // start in place of the latest one, with the usual messages when it cannot be.
    void setStartPlaylist(const QString& path) { m_startPlaylist = path; }
    bool FormCloseQuery();        // false: the window stays open
    void FormClose();
    void audiocd_radioClick();
    void mp3cd_radioClick();
    void cmd_newClick();
    void cmd_openClick();
    void cmd_saveClick();
    void cmd_saveasClick();
    void cmd_exportClick();
    void cmd_add_trackClick();
    void cmd_remove_trackClick();
    void cmd_firstClick();
    void cmd_previousClick();
    void cmd_nextClick();
    void cmd_lastClick();
    void cmd_Id3_editorClick();
    void cmd_playClick();
    void cmd_ejectClick();
    void cmd_close_trayClick();
    void OptionsClick();
    void RipperClick();
    void AudioEditorClick();
    void HelpContentsClick();
    void ExitClick();
    void lvwAudioTracksDragDrop(const QStringList& paths);

    // Work of the window.
    void addFiles(const QStringList& paths);  // the per-file step for each, then Save on and the list rebuilt
    void rebuild_list();
    void refresh_usage();
    void clear_usage();
    // Loads `fileName` as the compilation. `quiet`: a file that cannot be read gives no message.
    bool openfile(const QString& fileName, bool quiet = false);
    // Writes the compilation to the playlist file name; false (reported) when it failed.
    bool savefile();

    // Controls.
    QSplitter* Splitter1 = nullptr;
    burner::ShellFolderPane* folderPane = nullptr;
    burner::CompilationListView* lvwAudioTracks = nullptr;
    QProgressBar* FlatGauge1 = nullptr;
    QLabel* status = nullptr;
    QRadioButton* audiocd_radio = nullptr;
    QRadioButton* mp3cd_radio = nullptr;
    QToolButton* cmd_new = nullptr;
    QToolButton* cmd_open = nullptr;
    QToolButton* cmd_save = nullptr;
    QToolButton* cmd_saveas = nullptr;
    QToolButton* cmd_export = nullptr;
    QToolButton* cmd_add_track = nullptr;
    QToolButton* cmd_remove_track = nullptr;
    QToolButton* cmd_first = nullptr;
    QToolButton* cmd_previous = nullptr;
    QToolButton* cmd_next = nullptr;
    QToolButton* cmd_last = nullptr;
    QToolButton* cmd_play = nullptr;
    QToolButton* cmd_Id3_editor = nullptr;
    QPushButton* cmd_begin_write = nullptr;
    QPushButton* cmd_erase_disc = nullptr;
    QPushButton* cmd_eject = nullptr;
    QPushButton* cmd_close_tray = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Commands; buttons, menu entries and pop-up entries share them.
    QAction* actNew = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actExport = nullptr;
    QAction* actOptions = nullptr;
    QAction* actExit = nullptr;
    QAction* actAdd = nullptr;
    QAction* actRemove = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrevious = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actBurn = nullptr;
    QAction* actPlay = nullptr;
    QAction* actId3Editor = nullptr;
    QAction* actEraseDisc = nullptr;
    QAction* actRipper = nullptr;
    QAction* actAudioEditor = nullptr;
    QAction* actHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct RowTexts {
        QString title;
        QString timeOrSize;
    };

    void buildCommands();
    void buildControls();
    void buildMenus();
    void showDiscKind(burner::DiscKind kind);
    void move(burner::CompilationSession::Move how);
    // The per-file step's report: the refusal message, and the usage line after each file.
    void fileAdded(const QString& path, bool accepted);
    // A row's title (from the file's tags) and its time (audio) or size (data) as shown.
    RowTexts rowTexts(const burner::CompilationRow& row);
    void appendRow(const RowTexts& texts, const QString& path);
    // Asks the save question; false when the user cancelled.
    bool askToSave(bool ask);
    bool saveAs();
    // Where the file dialogs start: the playlist's folder, else the folder pane's.
    QString dialogFolder() const;

    std::unique_ptr<cdwriter::TCDWriterXP> m_ownWriter;
    bool m_shown = false;
    QString m_startPlaylist;
    std::vector<burner::CompilationRow> m_rows;  // what each row of the list stands for
};
