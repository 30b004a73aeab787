#pragma once

#include "ripper/RipEngine.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TMainForm;

// The "Ripping" window: shown modally by the rip command, it rips the checked rows of the
// main window as soon as it is visible, shows the current track's and the whole job's
// progress, and stops on STOP. It cannot be closed from the title bar. The work is the
// engine's, on its worker; the window turns the engine's notices into gauges, texts and
// boxes. The engine paces its gauges for this window, so STOP takes effect at the gauge the
// user saw.
class TRipPropressForm : public QDialog {
    Q_OBJECT
public:
    explicit TRipPropressForm(TMainForm& mainForm, QWidget* parent = nullptr);
    ~TRipPropressForm() override;

    void FormShow(); // state reset, Timer1 armed
    void Timer1Timer(); // one shot: Rip_now
    void Rip_now();
    void spSkinButtonStopClick();

    ripper::RipEngine engine;

    QLabel* trackLabel = nullptr; // "Track", then "Track 03"
    QLabel* totalLabel = nullptr; // "Total"
    QProgressBar* progressbar1 = nullptr; // the current track
    QProgressBar* progressbar2 = nullptr; // the whole job
    QLabel* speedLabel = nullptr; // "Reading speed: 7.9×", under the gauges
    QLabel* timeLeftLabel = nullptr; // "Time left: 3:07"
    QPushButton* spSkinButtonStop = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ripFinished(const ripper::RipResult& result);
    void closeWindow();

    TMainForm& m_mainForm;
    bool m_closing = false;
};
