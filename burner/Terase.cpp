/*
 * Checks the disc through eraseRefusal, then starts a quick or full erase on the burn window's
 * recorder control and follows it through the control's erasing, complete and write-error signals.
 * m_erasing is set from a successful EraseDisc, and again on the erasing signal, until completion
 * or an error. While it is set, closeWindow, reject and closeEvent all refuse to close. Write
 * errors that arrive while no erase of this window's runs are ignored here.
 */
#include "burner/Terase.h"

#include "burner/DiscChecks.h"
#include "burner/Twrite.h"
#include "burner/WriteTexts.h"
#include "cdwriter/TCDWriterXP.h"
#include "desktop/DesktopServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace burner {

Terase::Terase(Twrite& write, QWidget* parent)
    : QDialog(parent)
    , mobjCDR(write.CDWriterXP1)
{
    setWindowTitle(QStringLiteral("Erase CD-RW Disc"));
    // Only the customize and title hints are set, so the title bar has no close button. Closing
    // goes through Close, Escape (reject) or closeEvent, and each of these is guarded.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    heading = new QLabel(QStringLiteral("Erase CD-Rewritable  Disc"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    layout->addWidget(heading);
    note = new QLabel(QStringLiteral("NOTE: If not performing a quick erase, it could take several minutes to "
                                     "completely erase the disc. This operation cannot be cancelled. A quick "
                                     "erase will erase the table of contents, but not the actual data."),
                      this);
    note->setWordWrap(true);
    note->setMinimumWidth(360);
    layout->addWidget(note);
    chkQuikErase = new QCheckBox(QStringLiteral("Quick Erase"), this);
    // Quick erase is the default choice.
    chkQuikErase->setChecked(true);
    layout->addWidget(chkQuikErase);
    status = new QLabel(this);
    status->setFrameShape(QFrame::StyledPanel);
    status->setMinimumHeight(status->fontMetrics().height() + 8);
    layout->addWidget(status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdErase = new QPushButton(QStringLiteral("Erase"), this);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cmdErase);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdErase, &QPushButton::clicked, this, [this] { cmdEraseClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    FormCreate();
    // Registers itself with the burn window, which can then ask isErasing() before it handles
    // write errors.
    write.eraseWindow = this;
}

Terase::~Terase() = default;

void Terase::FormCreate()
{
    // Connected once at construction, so the window receives the control's signals whether or not
    // it is shown.
    connect(&mobjCDR, &cdwriter::TCDWriterXP::OnErasingDisc, this, &Terase::mobjCDRErasingDisc);
    connect(&mobjCDR, &cdwriter::TCDWriterXP::OnEraseComplete, this, &Terase::mobjCDREraseComplete);
    connect(&mobjCDR, &cdwriter::TCDWriterXP::OnWriteError, this, &Terase::mobjCDRWriteError);
}

void Terase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cmdErase->setFocus();
}

void Terase::cmdEraseClick()
{
    QString refusal = eraseRefusal(mobjCDR);
    if (refusal.isEmpty()) {
        // EraseDisc's result tells only whether the erase started; its end comes later through
        // OnEraseComplete or OnWriteError.
        if (mobjCDR.EraseDisc(chkQuikErase->isChecked())) {
            m_erasing = true;
            return;
        }
        // A refused start and a failed start both end in the same error box and an attempt to
        // close.
        refusal = eraseNotStartedMessage();
    }
    desktop::showMessage(refusal, QStringLiteral("Error"), desktop::MessageIcon::Error);
    closeWindow();
}

void Terase::cmdCancelClick() { closeWindow(); }

void Terase::mobjCDRErasingDisc()
{
    m_erasing = true;
    status->setText(QStringLiteral("Erasing Disc...Please Wait!"));
    setButtonsEnabled(false);
}

void Terase::mobjCDREraseComplete()
{
    status->setText(QStringLiteral("Erase operation complete!"));
    desktop::showMessage(QStringLiteral("Erase Completed!"), QStringLiteral("Complete"), desktop::MessageIcon::Warning);
    // The buttons are re-enabled and the flag is cleared before closeWindow, which would otherwise
    // refuse to close.
    setButtonsEnabled(true);
    m_erasing = false;
    closeWindow();
}

void Terase::mobjCDRWriteError(int writeError, int deviceError)
{
    // Write errors from a burn belong to the burn window; this window reports only those raised
    // during its own erase.
    if (!m_erasing)
        return;
    desktop::showMessage(writeErrorReport(writeError, deviceError, mobjCDR.GetExtendedError()),
                         QStringLiteral("Error"), desktop::MessageIcon::Error);
    setButtonsEnabled(true);
    // Unlike completion, an error leaves the window open with its buttons usable again.
    m_erasing = false;
}

void Terase::setButtonsEnabled(bool enabled)
{
    cmdErase->setEnabled(enabled);
    cmdCancel->setEnabled(enabled);
}

void Terase::closeWindow()
{
    if (!m_erasing)
        QDialog::reject();
}

void Terase::reject()
{
    if (!m_erasing)
        QDialog::reject();
}

void Terase::closeEvent(QCloseEvent* event)
{
    if (m_erasing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace burner
