/*
 * Implements the burn dialog around the shared recording control CDWriterXP1. Construction builds
 * the widgets, connects the control's run events to the handlers, and then lists the recorders.
 * The buttons start a normal or test write, or ask the control to cancel. From then on the
 * control's events drive the window: OnPreparingToWrite makes a fresh WriteGauges and disables the
 * form, and the progress events pass through m_gauges, whose returned bit mask says which widgets
 * to refresh. Completion, cancellation or a write error re-enables the form, and m_busy makes
 * every close path refuse while a run goes.
 */
#include "burner/Twrite.h"

#include "burner/BurnerSettings.h"
#include "burner/DiscChecks.h"
#include "burner/Terase.h"
#include "burner/THelpWindow.h"
#include "burner/WriteTexts.h"
#include "cdwriter/TCDWriterXP.h"
#include "cdwriter/WriteGauges.h"
#include "desktop/DesktopServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void showError(const QString& text)
{
    desktop::showMessage(text, QStringLiteral("Error"), desktop::MessageIcon::Error);
}

} // namespace

Twrite::Twrite(cdwriter::TCDWriterXP& writer, const burner::BurnerSettings& settings, QWidget* parent)
    : QDialog(parent)
    , CDWriterXP1(writer)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Burn"));
    // No close box: while a run goes the window can only be left through Stop, then Close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The order matters: FormCreate fills cboDevices and its cboDevicesClick touches
    // chkUseBurnProof, so the controls and the control's connections must exist first.
    buildControls();
    connectControl();
    FormCreate();
}

Twrite::~Twrite() = default;

void Twrite::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* device = new QGroupBox(QStringLiteral("Device"), this);
    auto* deviceLayout = new QVBoxLayout(device);
    cboDevices = new QComboBox(device);
    cboDevices->setMinimumWidth(380);
    deviceLayout->addWidget(cboDevices);
    layout->addWidget(device);

    auto* middle = new QHBoxLayout;
    auto* speed = new QGroupBox(QStringLiteral("Burn Speed"), this);
    auto* speedLayout = new QVBoxLayout(speed);
    cboWriteSpeed = new QComboBox(speed);
    speedLayout->addWidget(cboWriteSpeed);
    middle->addWidget(speed);
    auto* type = new QGroupBox(QStringLiteral("Disc Type"), this);
    auto* typeLayout = new QVBoxLayout(type);
    disctype = new QLabel(type);
    typeLayout->addWidget(disctype);
    middle->addWidget(type);
    auto* state = new QGroupBox(QStringLiteral("Disc Status"), this);
    auto* stateLayout = new QVBoxLayout(state);
    discstatus = new QLabel(state);
    stateLayout->addWidget(discstatus);
    middle->addWidget(state);
    layout->addLayout(middle);

    auto* options = new QGridLayout;
    // The pointer is taken by reference so that the lambda stores the new button in the member
    // itself.
    auto helpButton = [this](QToolButton*& button) {
        button = new QToolButton(this);
        button->setText(QStringLiteral("?"));
        button->setAutoRaise(true);
    };
    chkCacheFiles = new QCheckBox(QStringLiteral("Cache/Decode Files Locally"), this);
    helpButton(cacheHelpButton);
    chkUseBurnProof = new QCheckBox(QStringLiteral("Use Burn Proof"), this);
    helpButton(burnProofHelpButton);
    options->addWidget(chkCacheFiles, 0, 0);
    options->addWidget(cacheHelpButton, 0, 1);
    options->addWidget(chkUseBurnProof, 1, 0);
    options->addWidget(burnProofHelpButton, 1, 1);
    options->setColumnStretch(2, 1);
    layout->addLayout(options);

    lblTrackProgress = new QLabel(QStringLiteral("Track Written"), this);
    prgTrackProgress = new QProgressBar(this);
    lblTotalProgress = new QLabel(QStringLiteral("Total Written"), this);
    prgTotalProgress = new QProgressBar(this);
    // The casts give the initializer list one element type, since the widgets differ in class.
    for (QWidget* w : {static_cast<QWidget*>(lblTrackProgress), static_cast<QWidget*>(prgTrackProgress),
                       static_cast<QWidget*>(lblTotalProgress), static_cast<QWidget*>(prgTotalProgress)})
        layout->addWidget(w);
    status = new QLabel(this);
    status->setFrameShape(QFrame::StyledPanel);
    // One text line plus 8 pixels keeps the empty status panel from collapsing.
    status->setMinimumHeight(status->fontMetrics().height() + 8);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    testWriteDisc = new QPushButton(QStringLiteral("Test Burn"), this);
    cmdWriteDisc = new QPushButton(QStringLiteral("Burn"), this);
    cmdCancel = new QPushButton(QStringLiteral("Stop"), this);
    cmdclose = new QPushButton(QStringLiteral("Close"), this);
    cmdclose->setDefault(true);
    // Auto-default is off for all four, so only cmdclose answers Enter, and cmdcloseClick ignores
    // it while a run goes.
    for (QPushButton* b : {testWriteDisc, cmdWriteDisc, cmdCancel, cmdclose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdclose->setDefault(true);
    layout->addLayout(buttons);

    // activated is emitted only by user choice, not by setCurrentIndex, so filling the lists never
    // runs these handlers.
    connect(cboDevices, &QComboBox::activated, this, [this] { cboDevicesClick(); });
    connect(cboWriteSpeed, &QComboBox::activated, this, [this] { cboWriteSpeedClick(); });
    connect(testWriteDisc, &QPushButton::clicked, this, [this] { testWriteDiscClick(); });
    connect(cmdWriteDisc, &QPushButton::clicked, this, [this] { cmdWriteDiscClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] { cmdcloseClick(); });
    // The help windows are assigned after construction; a click before that does nothing.
    connect(cacheHelpButton, &QToolButton::clicked, this, [this] {
        if (cacheHelp)
            cacheHelp->exec();
    });
    connect(burnProofHelpButton, &QToolButton::clicked, this, [this] {
        if (burnProofHelp)
            burnProofHelp->exec();
    });
}

void Twrite::connectControl()
{
    using W = cdwriter::TCDWriterXP;
    connect(&CDWriterXP1, &W::OnPreparingToWrite, this, &Twrite::CDWriterXP1PreparingToWrite);
    connect(&CDWriterXP1, &W::OnCachingTrack, this, &Twrite::CDWriterXP1CachingTrack);
    connect(&CDWriterXP1, &W::OnCachingTrackStatus, this, &Twrite::CDWriterXP1CachingTrackStatus);
    connect(&CDWriterXP1, &W::OnTrackWriteStart, this, &Twrite::CDWriterXP1TrackWriteStart);
    connect(&CDWriterXP1, &W::OnTrackWriteStatus, this, &Twrite::CDWriterXP1TrackWriteStatus);
    connect(&CDWriterXP1, &W::OnClosingTrack, this, &Twrite::CDWriterXP1ClosingTrack);
    connect(&CDWriterXP1, &W::OnClosingDisc, this, &Twrite::CDWriterXP1ClosingDisc);
    connect(&CDWriterXP1, &W::OnReadBufferStatus, this, &Twrite::CDWriterXP1ReadBufferStatus);
    connect(&CDWriterXP1, &W::OnTrackFileError, this, &Twrite::CDWriterXP1TrackFileError);
    connect(&CDWriterXP1, &W::OnWriteError, this, &Twrite::CDWriterXP1WriteError);
    connect(&CDWriterXP1, &W::OnWritingComplete, this, &Twrite::CDWriterXP1WritingComplete);
    connect(&CDWriterXP1, &W::OnWritingCancelled, this, &Twrite::CDWriterXP1WritingCancelled);
}

void Twrite::FormCreate()
{
    loaddevice();
    // Called directly, because loaddevice's setCurrentIndex(0) emits no activated signal.
    cboDevicesClick();
    // This also sets m_busy to false and leaves Stop disabled.
    enableform(true);
}

void Twrite::loaddevice()
{
    cboDevices->clear();
    // Reset first, so that with no recorder the index stays -1.
    selectedRecorder = -1;
    const int count = CDWriterXP1.GetDeviceCount();
    for (int i = 0; i < count; ++i)
        cboDevices->addItem(burner::deviceEntry(CDWriterXP1.GetDeviceDriveLetter(i), CDWriterXP1.GetDeviceProduct(i),
                                                CDWriterXP1.GetDeviceVendor(i)));
    // The first recorder is preselected, and the return skips the no-recorder question.
    if (count > 0) {
        cboDevices->setCurrentIndex(0);
        return;
    }
    const desktop::MessageResult answer =
        desktop::showMessage(burner::noRecorderQuestion(), {}, desktop::MessageIcon::Warning,
                             desktop::MessageButtons::YesNo);
    // Answering Yes leaves the flag false, and the window goes on with an empty list and
    // selectedRecorder -1.
    endProgramAsked = answer == desktop::MessageResult::No;
}

void Twrite::cboDevicesClick()
{
    const int index = cboDevices->currentIndex();
    // This gives -1 when the list is empty (currentIndex -1) or when the control refuses the
    // index; burnRefusal later receives this value.
    selectedRecorder = index >= 0 && CDWriterXP1.SetActiveDevice(index) ? index : -1;
    LoadWriteSpeed();
    m_burnProofSupported = selectedRecorder >= 0 && CDWriterXP1.IsBurnProofSupported();
    chkUseBurnProof->setEnabled(m_burnProofSupported && !m_busy);
    // Cleared on each recorder change; FormShow sets it again from the settings.
    chkUseBurnProof->setChecked(false);
}

void Twrite::LoadWriteSpeed()
{
    cboWriteSpeed->clear();
    cboWriteSpeed->addItems(burner::writeSpeeds(CDWriterXP1.GetMaxWriteSpeed()));
    // Selecting index 0 sends no speed to the control; SetWriteSpeed runs only when the user
    // activates an entry.
    cboWriteSpeed->setCurrentIndex(0);
}

void Twrite::cboWriteSpeedClick()
{
    // An entry for which speedOfEntry gives 0 or less leaves the control's speed unchanged.
    if (const int speed = burner::speedOfEntry(cboWriteSpeed->currentText()); speed > 0)
        CDWriterXP1.SetWriteSpeed(speed);
}

void Twrite::prepare(bool audioCd)
{
    m_audioCd = audioCd;
    lblTrackProgress->setText(audioCd ? QStringLiteral("Track Written") : QStringLiteral("Total Written"));
    lblTotalProgress->setVisible(audioCd);
    prgTotalProgress->setVisible(audioCd);
}

void Twrite::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as a restore by the window system, do not reset the gauges or
    // checkboxes in the middle of a run.
    if (!event->spontaneous())
        FormShow();
}

void Twrite::FormShow()
{
    status->clear();
    prgTrackProgress->setValue(0);
    prgTotalProgress->setValue(0);
    discstatus->setText(burner::discStatusText(CDWriterXP1.GetDiscStatus()));
    disctype->setText(burner::discTypeText(CDWriterXP1.GetDiscType()));
    chkCacheFiles->setChecked(m_settings.cacheLocally);
    chkUseBurnProof->setChecked(m_settings.burnProof);
}

void Twrite::cmdWriteDiscClick()
{
    // An empty text means the write may go on; any other text is the reason for refusing.
    const QString refusal = burner::burnRefusal(CDWriterXP1, selectedRecorder, m_audioCd);
    if (!refusal.isEmpty()) {
        // A refused test burn must not leave TestWrite set for the next run.
        endTestMode();
        showError(refusal);
        return;
    }
    // The checkbox choices are handed to the control at every start, not when they are clicked.
    CDWriterXP1.SetCacheAudioTracks(chkCacheFiles->isChecked());
    CDWriterXP1.SetBurnProof(chkUseBurnProof->isChecked());
    CDWriterXP1.SetWriteType(m_audioCd ? cdwriter::WriteTypeAudioCd : cdwriter::WriteTypeDataCd);
    CDWriterXP1.SetCloseDisc(true);
    CDWriterXP1.SetCloseSession(true);
    // A true result only means the run started; the form is disabled later, by OnPreparingToWrite.
    if (!CDWriterXP1.WriteDisc()) {
        endTestMode();
        showError(burner::writeNotStartedMessage());
    }
}

void Twrite::testWriteDiscClick()
{
    if (m_settings.testWritingPrompt) {
        const desktop::MessageResult answer = desktop::showMessage(
            QStringLiteral("No date will be physically written to the disc and it will remain BLANK. ") + QLatin1Char('\r')
                + QStringLiteral("Test Write is only for test purpose. Continue test?"),
            {}, desktop::MessageIcon::Question, desktop::MessageButtons::YesNo);
        // Anything but Yes returns before TestWrite is set.
        if (answer != desktop::MessageResult::Yes)
            return;
    }
    // Test mode is set, then the normal path runs; endTestMode clears it on refusal, start
    // failure, error, cancellation or after completion.
    CDWriterXP1.SetTestWrite(true);
    cmdWriteDiscClick();
}

// This only asks the control to stop; the form becomes ready again when OnWritingCancelled
// arrives.
void Twrite::cmdCancelClick() { CDWriterXP1.CancelWrite(); }

void Twrite::cmdcloseClick()
{
    // While busy the Close button does nothing, just like Escape and the close box.
    if (!m_busy)
        QDialog::reject();
}

void Twrite::reject()
{
    // Escape and the window manager come here: refused while a run goes.
    if (!m_busy)
        QDialog::reject();
}

void Twrite::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open until the run ends.
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void Twrite::enableform(bool ready)
{
    // This is the only place m_busy changes, so busy always means the form is disabled.
    m_busy = !ready;
    for (QWidget* w : {static_cast<QWidget*>(cboDevices), static_cast<QWidget*>(cboWriteSpeed),
                       static_cast<QWidget*>(cmdWriteDisc), static_cast<QWidget*>(testWriteDisc),
                       static_cast<QWidget*>(chkCacheFiles), static_cast<QWidget*>(cmdclose)})
        w->setEnabled(ready);
    // Burn Proof needs both an idle form and a recorder that supports it.
    chkUseBurnProof->setEnabled(ready && m_burnProofSupported);
    cmdCancel->setEnabled(!ready);
    if (ready)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

void Twrite::endTestMode() { CDWriterXP1.SetTestWrite(false); }

void Twrite::cycleTray()
{
    CDWriterXP1.EjectDisc();
    // Wait until the clock has moved on, letting pending events run meanwhile.
    QElapsedTimer clock;
    clock.start();
    // elapsed() counts milliseconds, so the loop ends once at least 1 ms has passed, handling
    // pending events meanwhile.
    while (clock.elapsed() < 1)
        QCoreApplication::processEvents();
    CDWriterXP1.LoadDisc();
}

// --- Events of a run ----------------------------------------------------------------------------

void Twrite::showGauges(unsigned shown)
{
    // shown is a bit mask of WriteGauges flags, and each set bit refreshes one widget.
    if (shown & cdwriter::WriteGauges::Status)
        status->setText(m_gauges.status());
    if (shown & cdwriter::WriteGauges::TrackGauge)
        prgTrackProgress->setValue(m_gauges.trackPercent());
    if (shown & cdwriter::WriteGauges::TotalGauge)
        prgTotalProgress->setValue(m_gauges.totalPercent());
}

void Twrite::CDWriterXP1PreparingToWrite()
{
    // The lists cannot change while a run goes: the track count holds for the whole run.
    m_gauges = cdwriter::WriteGauges(m_audioCd ? cdwriter::WriteGauges::AudioCd : cdwriter::WriteGauges::DataCd,
                                     CDWriterXP1.GetAudioTrackCount());
    showGauges(m_gauges.preparingToWrite());
    // Here the run becomes busy: every control but Stop is disabled.
    enableform(false);
}

// The start of caching only records the block count; nothing on screen changes.
void Twrite::CDWriterXP1CachingTrack(int track, int blocksToCache) { m_gauges.cachingTrack(track, blocksToCache); }

void Twrite::CDWriterXP1CachingTrackStatus(int blocksCached) { showGauges(m_gauges.cachingTrackStatus(blocksCached)); }

void Twrite::CDWriterXP1TrackWriteStart(int track, int blocksToWrite)
{
    showGauges(m_gauges.trackWriteStart(track, blocksToWrite));
}

// The device buffer level in the third parameter is not shown.
void Twrite::CDWriterXP1TrackWriteStatus(int track, int blocksWritten, int)
{
    showGauges(m_gauges.trackWriteStatus(track, blocksWritten));
}

void Twrite::CDWriterXP1ClosingTrack(int track) { showGauges(m_gauges.closingTrack(track)); }

void Twrite::CDWriterXP1ClosingDisc() { showGauges(m_gauges.closingDisc()); }

void Twrite::CDWriterXP1ReadBufferStatus(int) {}

void Twrite::CDWriterXP1TrackFileError(int fileError, const QString& fileName)
{
    // A file error only changes the status line; the run and the form state are left to later
    // events.
    status->setText(burner::fileErrorMessage(fileError, fileName));
}

void Twrite::CDWriterXP1WriteError(int writeError, int deviceError)
{
    // During an erase the erase window handles the error, and this window's form and test mode
    // stay as they are.
    if (eraseWindow && eraseWindow->isErasing())
        return;
    // The message box is modal, so the form is re-enabled and the gauges updated only after it is
    // dismissed.
    endTestMode();
    desktop::showMessage(burner::writeErrorReport(writeError, deviceError, CDWriterXP1.GetExtendedError()),
                         QStringLiteral("Error"), desktop::MessageIcon::Warning);
    enableform(true);
    showGauges(m_gauges.writeError());
}

void Twrite::CDWriterXP1WritingComplete()
{
    showGauges(m_gauges.writingComplete());
    enableform(true);
    desktop::showMessage(QStringLiteral("Writing is complete!"), QStringLiteral("Complete"),
                         desktop::MessageIcon::Warning);
    // TestWrite is read before endTestMode clears it: a test run reloads the disc, a real run only
    // ejects it.
    if (CDWriterXP1.TestWrite()) {
        endTestMode();
        cycleTray();
    } else {
        CDWriterXP1.EjectDisc();
    }
}

void Twrite::CDWriterXP1WritingCancelled()
{
    endTestMode();
    showGauges(m_gauges.writingCancelled());
    enableform(true);
    // A cancelled run always ejects and reloads the tray, whether or not it was a test.
    cycleTray();
}
