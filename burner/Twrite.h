#pragma once
// The burn window: chooses the recorder and its speed, shows the disc in it, checks the disc
// and the compilation, starts the write of the compilation held by the program's recording
// control (`CDWriterXP1`, shared with every other burner window) and follows the run through
// the control's events until it completes, is stopped or fails.
//
// Created once at start-up, right after the main window; creating it lists the recorders and
// asks whether to go on when there is none (`endProgramAsked` tells the start-up that the
// user said No). The main window calls prepare() with the disc kind before showing it modal.
//
// Guarantees: while a run is going only Stop is enabled and the window refuses to close in
// any way (Escape, the window manager), so a run always ends inside the window with one of
// complete, cancelled or write error, which makes it ready again. A Test Burn sets the
// control's TestWrite for that one run only. Write errors of an erase run belong to the erase
// window (`eraseWindow`) and are left to it.
//
//   Twrite write(writer, main.settings, &main);
//   write.prepare(main.isAudioCd());
//   write.exec();
//
// User-interface thread only; the control raises its events there.
#include "cdwriter/WriteGauges.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {
struct BurnerSettings;
class THelpWindow;
class Terase;
} // namespace burner

class Twrite : public QDialog {
    Q_OBJECT
public:
    Twrite(cdwriter::TCDWriterXP& writer, const burner::BurnerSettings& settings, QWidget* parent = nullptr);
    ~Twrite() override;

    cdwriter::TCDWriterXP& CDWriterXP1;

    // Windows created after this one; the help buttons and the write-error routing use them.
    burner::THelpWindow* cacheHelp = nullptr;
    burner::THelpWindow* burnProofHelp = nullptr;
    burner::Terase* eraseWindow = nullptr;

    // The 0-based recorder the control accepted as active, or -1.
    int selectedRecorder = -1;
    // Set when there was no recorder and the user chose not to go on.
    bool endProgramAsked = false;

    // Shows both gauges for an audio CD ("Track Written" above); for an MP3 CD only the upper
    // one, named "Total Written".
    void prepare(bool audioCd);
    bool isAudioCd() const { return m_audioCd; }
    // True while a run is going (from OnPreparingToWrite until its end).
    bool isBusy() const { return m_busy; }

    // Handlers.
    void FormCreate();
    void FormShow();
    void loaddevice();
    void LoadWriteSpeed();
    void cboDevicesClick();
    void cboWriteSpeedClick();
    void cmdWriteDiscClick();
    void testWriteDiscClick();
    void cmdCancelClick();
    void cmdcloseClick();
    void enableform(bool ready);
    void CDWriterXP1PreparingToWrite();
    void CDWriterXP1CachingTrack(int track, int blocksToCache);
    void CDWriterXP1CachingTrackStatus(int blocksCached);
    void CDWriterXP1TrackWriteStart(int track, int blocksToWrite);
    void CDWriterXP1TrackWriteStatus(int track, int blocksWritten, int deviceBufferUsed);
    void CDWriterXP1ClosingTrack(int track);
    void CDWriterXP1ClosingDisc();
    void CDWriterXP1ReadBufferStatus(int readBufferUsed);
    void CDWriterXP1TrackFileError(int fileError, const QString& fileName);
    void CDWriterXP1WriteError(int writeError, int deviceError);
    void CDWriterXP1WritingComplete();
    void CDWriterXP1WritingCancelled();

    // Controls.
    QComboBox* cboDevices = nullptr;
    QComboBox* cboWriteSpeed = nullptr;
    QLabel* disctype = nullptr;
    QLabel* discstatus = nullptr;
    QCheckBox* chkCacheFiles = nullptr;
    QCheckBox* chkUseBurnProof = nullptr;
    QToolButton* cacheHelpButton = nullptr;
    QToolButton* burnProofHelpButton = nullptr;
    QLabel* lblTrackProgress = nullptr;
    QProgressBar* prgTrackProgress = nullptr;
    QLabel* lblTotalProgress = nullptr;
    QProgressBar* prgTotalProgress = nullptr;
    QLabel* status = nullptr;
    QPushButton* testWriteDisc = nullptr;
    QPushButton* cmdWriteDisc = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdclose = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectControl();
    // The test mode belongs to one run: cleared when a run ends any way but completion.
    void endTestMode();
    // Ejects the disc, lets the events run until the clock has moved on, then loads it again.
    void cycleTray();
    // Puts what an event of the run changed on the gauges and the status line.
    void showGauges(unsigned shown);

    const burner::BurnerSettings& m_settings;
    bool m_audioCd = true;
    bool m_busy = false;
    bool m_burnProofSupported = false;
    cdwriter::WriteGauges m_gauges;
};
