#pragma once

// Tclonecd: the Clone CD wizard. Page 0 chooses the recorder (every recorder of its recording
// control, the image recorder included, so a disc can be cloned to an image without a
// recorder), its speed and Burn Proof; page 1 the source drive; page 2 shows the clone: every
// track of the disc is read into a temporary WAV file (the "Total" gauge fills its first half),
// then the files are written as an audio CD through the control (the second half). When the
// recorder or its disc is not ready after reading, the recorder selection window is shown.
//
// What it guarantees
// - The temporary files live in a folder of their own made inside the temporary folder for
//   each clone, so two clones never share files. They are deleted in every ending (complete,
//   cancelled, stopped, a read or write failure); the temporary folder itself stays.
// - A track that cannot be read ends the clone with a message naming it; nothing is written,
//   so no short disc is ever made.
// - Reading runs on a worker (TclonecdReadJob); the window only turns its notices and the
//   control's events into gauges, texts and boxes. User-interface thread only.
//
//   Tclonecd wizard(mainForm);
//   wizard.exec();                 // FormShow, then the user's pages

#include "cdwriter/TCDWriterXP.h"
#include "cdwriter/WriteGauges.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TMainForm;
class TclonecdReadJob;
class TclonecdRecorderBox;
class Tselect_CDR;

class Tclonecd : public QDialog {
    Q_OBJECT
public:
    explicit Tclonecd(TMainForm& mainForm, QWidget* parent = nullptr);
    ~Tclonecd() override;

    // Where a clone stands; Ended once it has finished in any way.
    enum class Stage { Idle, Reading, Writing, Ended };
    Stage stage() const { return m_stage; }

    // Handlers.
    void FormShow();
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void btnCloneClick();
    void btnStopClick();

    // The write once the tracks are read: the settings of a clone, then WriteDisc. Used by the
    // recorder selection window too, with its own "Burn Proof".
    bool startWrite(bool burnProof);
    // Stop as the "Stop" button does, and delete the temporary files.
    void stopAndClean();

    // The temporary folder of this clone's files (empty before a clone).
    QString cloneFolder() const { return m_cloneFolder; }
    // The recorder index page 0 activated, -1 when none.
    int selectedRecorder() const;

    cdwriter::TCDWriterXP CDWriterXP1;
    Tselect_CDR* selectCdr = nullptr; // the recorder selection window, set at start-up

    QStackedWidget* PageControl1 = nullptr;
    // Page 0
    QComboBox* cboDevices = nullptr;
    QComboBox* cboWriteSpeed = nullptr;
    QCheckBox* chkBurnProof = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel0 = nullptr;
    // Page 1
    QComboBox* spCDROMlist = nullptr;
    QPushButton* btnClone = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnCancel1 = nullptr;
    // Page 2
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // Track
    QProgressBar* ProgressBar2 = nullptr; // Total
    QPushButton* btnStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // Escape does nothing while a clone runs

private:
    void buildControls();
    void connectControl();
    bool makeCloneFolder();
    void startReading();
    void readProgress(int trackPercent);
    void readEnded(int endKind, int failedTrack);
    void write();
    void deleteTemporaryFiles();
    // Ends the clone: files deleted, wizard closed.
    void finish();

    // Events of the control, shown through the gauges of a clone.
    void showGauges(unsigned shown);
    void OnTrackWriteStart(int track, int blocksToWrite);
    void OnTrackWriteStatus(int track, int blocksWritten, int deviceBufferUsed);
    void OnClosingDisc();
    void OnWriteError(int writeError, int deviceError);
    void OnWritingCancelled();
    void OnWritingComplete();

    TMainForm& m_main;
    std::unique_ptr<TclonecdRecorderBox> m_recorders;
    std::unique_ptr<TclonecdReadJob> m_read;
    Stage m_stage = Stage::Idle;
    QString m_tempFolder;
    QString m_cloneFolder;
    QStringList m_tempFiles; // in track order
    bool m_stop = false;
    int m_tracksRead = 0;
    int m_totalTracks = 0;
    cdwriter::WriteGauges m_gauges{cdwriter::WriteGauges::CloneCd};
};
