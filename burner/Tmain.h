#pragma once
// The burner's main window: the folder pane, the compilation list with its disc kind, gauge
// and usage line, and every command of the menus, buttons and the list's pop-up menu.
//
// The compilation itself lives in the recording control (`CDWriterXP1`, shared with the burn
// and erase windows): the window sends files to it, asks it for counts and sizes, and rebuilds
// its list from the control's enumeration after every change, so the list never shows a row
// the control does not hold. In the MP3 CD view a row is matched to its audio track by full
// path, so Remove and the moves act on the file the user sees in either view.
//
// The window holds the program-wide state: the settings, the playlist file name and the
// modified state (the Save command's enabled state). Secondary windows are created after it
// by BurnerWindows and reached through `windows`; a command whose window is not there is
// disabled.
//
//   Tmain main(writer);               // FormCreate runs: settings read, drops accepted
//   main.show();                      // FormShow: the latest playlist opened a moment later
//   main.addFiles({"/m/a.mp3"});      // the per-file step for each file, then the list rebuilt
//
// User-interface thread only; the control's enumeration events arrive synchronously inside
// the Enum calls, and no list change is started from within them.
#include "burner/BurnerSettings.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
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
    };
    SecondaryWindows windows;
    void windowsChanged();  // enables the commands whose windows are there

    // Program-wide state.
    QString applicationFolder;  // with a trailing separator
    burner::BurnerSettings settings;
    QString playlistFileName;   // empty until a playlist is opened or saved
    cdwriter::TCDWriterXP& CDWriterXP1;

    bool isAudioCd() const;
    bool isModified() const;
    void setModified(bool modified);

    // Rows of the visible list.
    int rowCount() const;
    int selectedRow() const;      // -1 when none
    QString selectedPath() const; // empty when none
    QString rowText(int row, Column column) const;
    void selectRow(int row);      // selects and shows it; -1 clears the selection

    // Handlers.
    void FormCreate();
    void FormShow();
    void Timer1Timer();           // the deferred opening of the latest playlist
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
    bool add_file(const QString& path);       // the per-file step: false when the control refused it
    void rebuild_list();
    void refresh_usage();
    void clear_usage();
    // Loads `fileName` as the compilation. `quiet`: a file that cannot be read gives no message.
    bool openfile(const QString& fileName, bool quiet = false);
    // Writes the compilation to the playlist file name; false (reported) when it failed.
    bool savefile();
    std::int64_t discCapacity() const;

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
    enum class Move { First, Previous, Next, Last };
    struct AudioTrack {
        QString path;
        std::int64_t blocks = 0;
    };

    void buildCommands();
    void buildControls();
    void buildMenus();
    void connectControl();
    void move(Move how);
    // The audio track list as the control holds it.
    std::vector<AudioTrack> audioTracks();
    // The 0-based audio track of visible row `row`: the row itself in the Audio CD view, the
    // track of the same file in the MP3 CD view. -1 when there is none.
    int audioTrackOfRow(int row, const std::vector<AudioTrack>& tracks) const;
    // The data-disc list made again from the MP3 files of the audio track list, in its order.
    void resyncDataDisc(const std::vector<AudioTrack>& tracks);
    void appendRow(const QString& title, const QString& timeOrSize, const QString& path);
    // Asks the save question; false when the user cancelled.
    bool askToSave(bool ask);
    bool saveAs();
    // Where the file dialogs start: the playlist's folder, else the folder pane's.
    QString dialogFolder() const;
    void CDWriterXP1EnumAudioTrack(const QString& fileName, int totalSizeBlocks);
    void CDWriterXP1EnumISOItems(const QString& itemName, const QString& sourceFilePath, bool isDirectory,
                                 qint64 fileSize);

    std::unique_ptr<cdwriter::TCDWriterXP> m_ownWriter;
    bool m_shown = false;
    bool m_rebuilding = false;
    std::vector<AudioTrack>* m_collecting = nullptr;  // where an audio enumeration goes instead of the list
};
