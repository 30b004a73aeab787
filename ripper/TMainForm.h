#pragma once

#include "ripper/DiscSession.h"
#include "ripper/DriveState.h"
#include "ripper/RipperSettings.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;
class QTreeWidget;

class TAboutBox;
class TCddbMatches;
class TOptions;
class TRipPropressForm;
class Tbatchrename;
class Tclonecd;
class Tid3editor;
class Trename;

namespace media {
class MediaPlayer;
} // namespace media

namespace ripper {
class DiscLookupJob;
struct DiscAnswer;
struct DiscMatch;
} // namespace ripper

// The ripper's main window: drive combo, track list, disc fields, output folder and format,
// and the commands of the menus, the tool bar and the side buttons. It shows and edits the
// disc session (settings, drive state, rows, disc fields), which the rip job is made from; the
// secondary windows edit its controls, and takeEdits() carries what the controls hold into
// the session before it is used. The CDDB lookup runs on a worker (DiscLookupJob); the window
// keeps handling its events meanwhile.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Track list columns; the last one holds the frame count and is never shown.
    enum Column { ColumnNo, ColumnSaveAs, ColumnLength, ColumnSize, ColumnFrames, ColumnCount };

    // The secondary windows, created after this one by the program's window owner. A command
    // whose window is not there does nothing.
    struct SecondaryWindows {
        TAboutBox* about = nullptr;
        TOptions* options = nullptr;
        Trename* rename = nullptr;
        TRipPropressForm* ripProgress = nullptr;
        Tid3editor* id3editor = nullptr;
        Tbatchrename* batchRename = nullptr;
        Tclonecd* clone = nullptr;
        TCddbMatches* cddbMatches = nullptr; // without it the first of several matches is taken
    };
    SecondaryWindows windows;

    // Program-wide state.
    QString applicationFolder; // with a trailing separator
    ripper::DiscSession session;
    ripper::RipperSettings& settings = session.settings;
    ripper::DriveState& drive = session.drive;

    // The controls' rows, disc fields, folder and format into the session; the session's row
    // names back into the list (after the session renamed them).
    void takeEdits();
    void showRowNames();
    // A CDDB lookup is running (its answer is still to come, or the user is still to choose
    // between its matches).
    bool cddbLookupRunning() const;

    // Handlers and the work of the window.
    void FormCreate();
    void GetTrackList();
    void get_cddb();
    void set_foldername_by_artist();
    // Artist, album and genre back to "Unknown ..." (before a new disc is read).
    void resetDiscFields();
    void Timer1Timer();
    void spCDROMListChange();
    void mp3checkClick();
    void wavcheckClick();
    void OggcheckClick();
    void flaccheckClick();
    void ID_Action_InvertClick();
    void spSkinButton7Click(); // Rip
    void spSkinButton8Click(); // browse for the output folder
    void edit_artistChange(); // typed: the folder follows unless the user chose one
    void edit_albumChange();
    void spSkinEdit1Change(); // typed: the folder is the user's own
    void OptionsClick();
    void AboutClick();
    void ExitClick();
    void OpenCDImageClick();
    void OggPlayerClick();
    void CDBurnerClick();
    void AudioEditorClick();
    void FormCloseQuery();

    // The output file extension of the checked format: ".mp3", ".wav" or ".ogg".
    QString formatExtension() const;
    // Writes the settings shown in the options window; false (and nothing changed) when the
    // file could not be written.
    bool storeSettings(const ripper::RipperSettings& changed);

    // Controls.
    QComboBox* spCDROMlist = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLineEdit* edit_artist = nullptr;
    QLineEdit* edit_album = nullptr;
    QLineEdit* edit_genre = nullptr;
    QLineEdit* spSkinEdit1 = nullptr; // output folder
    QPushButton* spSkinButton8 = nullptr; // browse for the output folder
    QLabel* spSLMsgOut = nullptr; // status line
    QRadioButton* mp3check = nullptr;
    QRadioButton* wavcheck = nullptr;
    QRadioButton* oggcheck = nullptr;
    QRadioButton* flaccheck = nullptr;
    QCheckBox* selectAllCheck = nullptr;
    QPushButton* spSkinButton7 = nullptr; // Rip
    QPushButton* id3EditorButton = nullptr;
    QPushButton* oggPlayerButton = nullptr;
    QPushButton* cloneCdButton = nullptr;
    QTimer* Timer1 = nullptr;
    QToolBar* toolBar = nullptr;
    QMenu* popupMenu = nullptr;

    // Commands (menu entries; the tool bar and the pop-up menu share them).
    QAction* ID_Action_EjectTray = nullptr;
    QAction* ID_Action_CloseTray = nullptr;
    QAction* ID_Action_Cddb = nullptr;
    QAction* ID_Action_OpenImage = nullptr;
    QAction* ID_Action_Options = nullptr;
    QAction* ID_Action_Exit = nullptr;
    QAction* ID_Action_Refresh = nullptr;
    QAction* ID_Action_Rip = nullptr;
    QAction* ID_Action_Invert = nullptr;
    QAction* ID_Action_Rename = nullptr;
    QAction* ID_Action_BatchRename = nullptr;
    QAction* ID_Action_Play = nullptr;
    QAction* ID_Action_Stop = nullptr;
    QAction* ID_Action_Pause = nullptr;
    QAction* ID_Action_Resume = nullptr;
    QAction* ID_Action_Previous = nullptr;
    QAction* ID_Action_Next = nullptr;
    QAction* ID_Action_Id3Editor = nullptr;
    QAction* ID_Action_OggPlayer = nullptr;
    QAction* ID_Action_CloneCD = nullptr;
    QAction* ID_Action_CDBurner = nullptr;
    QAction* ID_Action_AudioEditor = nullptr;
    QAction* ID_Action_About = nullptr;

    // The CD player and tray (wired in TMainFormPlayer.cpp).
    void PlayClick();
    void StopClick();
    void PauseClick();
    void ResumeClick();
    void PreviousClick();
    void NextClick();
    void EjectTrayClick();
    void CloseTrayClick();
    void openCdAudioDevice();
    void closeCdAudioDevice();
    void stopPlaybackIfPlaying();
    // The CD-audio player of the drive box's drive; null when no drive was found at start-up.
    media::MediaPlayer* cdPlayer() const { return m_player.get(); }

    // Rename, batch rename, ID3 editor and clone CD (wired in their own files).
    void RenameClick();
    void BatchRenameClick();
    void Id3EditorClick();
    void CloneCDClick();
    // The clone wizard's reading of the selected drive: the rows anew without a CDDB lookup,
    // the status line telling why there are none, then every row named ".wav". True when the
    // disc has rows.
    bool readDiscForClone();

    // Shows the progress window that rips the checked rows (TMainFormRip.cpp).
    void showRipProgress();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // The session's rows into the list, anew; or only their names, in place.
    void showRows();
    void showDiscFields();
    ripper::RipFormat checkedFormat() const;
    bool lookupConcernsShownDisc() const;
    void cddbServerAnswered();
    void cddbMatchesFound(const std::vector<ripper::DiscMatch>& matches);
    // Lets the user choose between the offered matches, once the lookup job is idle and no
    // other window is modal, and reads the chosen one.
    void offerCddbMatches();
    void startWaitingLookup();
    void cddbAnswered(const ripper::DiscAnswer& answer);
    void showSongCount();
    void buildCommands();
    void fillDriveCombo();
    // The format's extension onto every row name.
    void replaceExtensions();
    // Each feature file enables the commands it carries out.
    void wireRenameCommands();
    void wireId3Commands();
    void wireCloneCommands();

    // The player's drive follows the drive box when followDriveBox; false while there is no
    // player or its drive holds no readable disc.
    bool cdAudioUsable(bool followDriveBox);
    // Previous (-1) and Next (+1): the neighbouring row, wrapping round, selected and played.
    void playNeighbourRow(int step);

    std::unique_ptr<ripper::DiscLookupJob> m_lookup;
    std::unique_ptr<media::MediaPlayer> m_player;
    bool m_lookupAfterRead = false; // the lookup the reading of a disc started
    std::vector<ripper::DiscMatch> m_offeredMatches; // of the lookup, waiting for the choice
    bool m_choosingMatch = false; // the choice window is up
    // The running lookup was abandoned for another disc: the shown disc's starts once it ends.
    bool m_lookupWaiting = false;
    bool m_waitingAfterRead = false; // the wait began with the reading of a disc
};
