/*
 * A modal progress window that runs one rip through its RipEngine and turns the engine's signals
 * into two gauges, a speed and time-left line, and closing or message boxes. The constructor
 * builds the fixed-size layout and wires the engine once. Each show made by the program goes
 * through FormShow, which resets the window, copies the main form's Vorbis pause setting into the
 * engine, begins the job and arms a one-shot timer. Only that timer's timeout calls
 * engine.Rip_now, from the event loop after the show event has returned. m_closing gates
 * closeEvent and reject, so the window closes only through closeWindow.
 */
#include "ripper/TRipPropressForm.h"

#include "desktop/DesktopServices.h"
#include "ripper/RipErrorText.h"
#include "ripper/RipVerdicts.h"
#include "ripper/TMainForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual window
// buttons.
TRipPropressForm::TRipPropressForm(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_mainForm(mainForm)
{
    // Gauges the user sees one by one; the pause between the Vorbis writer's blocks follows the
    // "CPU Usage" setting at each rip.
    ripper::RipLoopOptions options;
    options.paced = true;
    // FormShow reads these options back with loopOptions() and changes only the sink's pause, so
    // paced stays on for every rip.
    engine.setLoopOptions(options);

    setWindowTitle(QStringLiteral("Ripping"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* gauges = new QGridLayout;
    trackLabel = new QLabel(QStringLiteral("Track"), this);
    totalLabel = new QLabel(QStringLiteral("Total"), this);
    progressbar1 = new QProgressBar(this);
    progressbar2 = new QProgressBar(this);
    // Both gauges run from 0 to 100, and the progressChanged values are set into them unscaled.
    for (QProgressBar* gauge : {progressbar1, progressbar2}) {
        gauge->setRange(0, 100);
        gauge->setValue(0);
        gauge->setMinimumWidth(320);
    }
    // Reserves width for the longest track caption, because trackStarted replaces the text after
    // the size has been fixed.
    trackLabel->setMinimumWidth(trackLabel->fontMetrics().horizontalAdvance(QStringLiteral("Track 000")));
    gauges->addWidget(trackLabel, 0, 0);
    gauges->addWidget(progressbar1, 0, 1);
    gauges->addWidget(totalLabel, 1, 0);
    gauges->addWidget(progressbar2, 1, 1);
    layout->addLayout(gauges);

    auto* pace = new QHBoxLayout;
    // Both labels start with the text their formatting functions give for a default-constructed
    // value, the same functions paceChanged later feeds.
    speedLabel = new QLabel(ripper::readSpeedText({}), this);
    timeLeftLabel = new QLabel(ripper::timeLeftText({}), this);
    timeLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest texts, so the window keeps its size as the figures change.
    speedLabel->setMinimumWidth(speedLabel->fontMetrics().horizontalAdvance(QStringLiteral("Reading speed: 888×")));
    timeLeftLabel->setMinimumWidth(
        timeLeftLabel->fontMetrics().horizontalAdvance(QStringLiteral("Time left: 88:88:88")));
    pace->addWidget(speedLabel);
    pace->addStretch(1);
    pace->addWidget(timeLeftLabel);
    layout->addLayout(pace);

    auto* buttons = new QHBoxLayout;
    spSkinButtonStop = new QPushButton(QStringLiteral("STOP"), this);
    // Without auto-default, Enter in the dialog does not press STOP.
    spSkinButtonStop->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(spSkinButtonStop);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // This must run after every widget is in the layout, since it fixes the window at the size the
    // layout asks for; the minimum widths above keep later text changes inside it.
    setFixedSize(sizeHint());

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);

    connect(Timer1, &QTimer::timeout, this, &TRipPropressForm::Timer1Timer);
    connect(spSkinButtonStop, &QPushButton::clicked, this, &TRipPropressForm::spSkinButtonStopClick);
    connect(&engine, &ripper::RipEngine::trackStarted, trackLabel, &QLabel::setText);
    connect(&engine, &ripper::RipEngine::progressChanged, this, [this](int track, int total) {
        progressbar1->setValue(track);
        progressbar2->setValue(total);
    });
    connect(&engine, &ripper::RipEngine::paceChanged, this, [this](const ripper::RipPaceReport& report) {
        speedLabel->setText(ripper::readSpeedText(report.readSpeed));
        timeLeftLabel->setText(ripper::timeLeftText(report.timeLeft));
    });
    connect(&engine, &ripper::RipEngine::finished, this, &TRipPropressForm::ripFinished);
}

TRipPropressForm::~TRipPropressForm() = default;

void TRipPropressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized, and
    // must not begin a second rip.
    if (!event->spontaneous())
        FormShow();
}

void TRipPropressForm::FormShow()
{
    // A previous run left the flag true, so it is cleared here to block the title bar and Escape
    // again.
    m_closing = false;
    // A failed rip may have relabelled the button "Close".
    spSkinButtonStop->setText(QStringLiteral("STOP"));
    trackLabel->setText(QStringLiteral("Track"));
    // This runs before session.ripJob() is read, so whatever it updates on the main form is in
    // place when the job is built.
    m_mainForm.takeEdits();
    ripper::RipLoopOptions options = engine.loopOptions();
    options.sink.oggPause = m_mainForm.settings.oggPause();
    engine.setLoopOptions(options);
    engine.begin(m_mainForm.session.ripJob());
    // The engine is begun here, but its work starts only when the timer fires from the event loop,
    // after this show has been handled.
    Timer1->start();
}

void TRipPropressForm::Timer1Timer()
{
    Timer1->stop();
    Rip_now();
}

void TRipPropressForm::Rip_now()
{
    engine.Rip_now();
}

void TRipPropressForm::spSkinButtonStopClick()
{
    // The timer is stopped first, so a click that comes before it fires keeps Rip_now from ever
    // running.
    Timer1->stop();
    engine.stop();
    closeWindow();
}

void TRipPropressForm::ripFinished(const ripper::RipResult& result)
{
    using ripper::RipResult;
    switch (result.end) {
    case RipResult::End::Finished: {
        // A checked rip tells each track's verdict; a plain one says what it always said.
        QString text = QStringLiteral("Finish ripping successfully!");
        // Any tabs in the verdict lines become three spaces; for example, "A\tB" becomes "A   B".
        if (const QStringList verdicts = ripper::ripVerdictLines(result); !verdicts.isEmpty())
            text += QStringLiteral("\n\n") + verdicts.join(QLatin1Char('\n')).replace(QLatin1Char('\t'), QStringLiteral("   "));
        if (!result.logFailure.isEmpty())
            text += QStringLiteral("\n\n") + result.logFailure;
        desktop::showMessage(text, QString(), desktop::MessageIcon::Warning);
        if (m_mainForm.settings.ripOpen)
            desktop::services().openPath(engine.outputFolder());
        closeWindow();
        break;
    }
    case RipResult::End::Stopped:
        closeWindow();
        break;
    case RipResult::End::Failed:
        desktop::showMessage(ripper::ripErrorText(result.error), QString(), desktop::MessageIcon::Error);
        // Close shuts the window. StayOpenCaptionClose only relabels the button, and clicking it
        // still goes through spSkinButtonStopClick, which stops the engine and closes. StayOpen
        // leaves STOP as the way out.
        switch (ripper::windowAfter(result.error)) {
        case ripper::WindowAfterError::Close:
            closeWindow();
            break;
        case ripper::WindowAfterError::StayOpenCaptionClose:
            spSkinButtonStop->setText(QStringLiteral("Close"));
            break;
        case ripper::WindowAfterError::StayOpen:
            break;
        }
        break;
    }
}

void TRipPropressForm::closeWindow()
{
    // The flag is set before done() so that the gated closeEvent and reject let this close
    // through. On a window already hidden, only the flag changes.
    m_closing = true;
    if (isVisible())
        done(QDialog::Accepted);
}

// Neither the title bar nor Escape closes the window: STOP does.
void TRipPropressForm::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void TRipPropressForm::reject()
{
    // This is the path Escape takes. It stays refused until closeWindow has set the flag.
    if (m_closing)
        QDialog::reject();
}
