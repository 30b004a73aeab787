/*
 * Builds the recorder selection window of a clone and wires its three buttons to the wizard. Its
 * combo boxes and check box are handed to a TclonecdRecorderBox over the wizard's writer, which
 * fills them at each showing and reports the chosen recorder. OK goes on only when a recorder is
 * chosen and holds an empty disc; it then closes the window and starts the wizard's write. Load
 * Disc first loads the chosen recorder's disc, then checks as OK does. Stop closes the window and
 * has the wizard stop and clean up.
 */
#include "ripper/Tselect_CDR.h"

#include "desktop/DesktopServices.h"
#include "ripper/Tclonecd.h"
#include "ripper/TclonecdRecorderBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tselect_CDR::Tselect_CDR(Tclonecd& wizard, QWidget* parent)
    : QDialog(parent)
    , m_wizard(wizard)
{
    setWindowTitle(QStringLiteral("Select The CDR Drive"));
    // No close button in the title bar, and with reject left empty, Escape does nothing either.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The CD-R drive is unavailable or the CD-R disc is unavailable. Please "
                                           "selected an available CD-R dive and load an empty CD-R disc for recording."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* grid = new QGridLayout;
    cboDevices = new QComboBox(this);
    cboWriteSpeed = new QComboBox(this);
    chkBurnProof = new QCheckBox(QStringLiteral("Burn Proof"), this);
    grid->addWidget(new QLabel(QStringLiteral("CD-R Drive"), this), 0, 0);
    grid->addWidget(cboDevices, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Write Speed"), this), 1, 0);
    grid->addWidget(cboWriteSpeed, 1, 1);
    grid->addWidget(chkBurnProof, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnLoadDisc = new QPushButton(QStringLiteral("Load Disc"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnLoadDisc);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStop);
    layout->addLayout(buttons);
    resize(420, 200);

    // Built after the widgets, since it is given them to fill and read.
    m_recorders = std::make_unique<TclonecdRecorderBox>(m_wizard.CDWriterXP1, cboDevices, cboWriteSpeed, chkBurnProof);
    connect(btnOK, &QPushButton::clicked, this, &Tselect_CDR::btnOKClick);
    connect(btnStop, &QPushButton::clicked, this, &Tselect_CDR::btnStopClick);
    connect(btnLoadDisc, &QPushButton::clicked, this, &Tselect_CDR::btnLoadDiscClick);
}

Tselect_CDR::~Tselect_CDR() = default;

void Tselect_CDR::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Left empty so that Escape and the window manager's close cannot end the window.
void Tselect_CDR::reject() {}

void Tselect_CDR::FormShow()
{
    // Refilled at each showing, so the list matches the recorders and discs as they are now.
    m_recorders->fill();
}

void Tselect_CDR::btnOKClick()
{
    cdwriter::TCDWriterXP& writer = m_wizard.CDWriterXP1;
    // -1 means no recorder is chosen. On any failed check the message is shown and the window
    // stays up.
    if (m_recorders->selected() == -1 || !writer.IsDiscPresent()
        || writer.GetDiscStatus() != cdwriter::DiscStatusEmpty) {
        desktop::showMessage(QStringLiteral("The CD-R drive is unavailable or the\nCD-R disc is unavailable. Please "
                                            "select\nan available CD-R drive and load an empty\ndisc for cloning."),
                             QString(), desktop::MessageIcon::Error);
        return;
    }
    QDialog::accept();
    // The Burn Proof choice is read at the moment OK goes through.
    m_wizard.startWrite(chkBurnProof->isChecked());
}

void Tselect_CDR::btnLoadDiscClick()
{
    if (m_recorders->selected() != -1)
        m_wizard.CDWriterXP1.LoadDisc();
    // Whether or not a disc was loaded, the same checks as OK then decide.
    btnOKClick();
}

void Tselect_CDR::btnStopClick()
{
    QDialog::accept();
    m_wizard.stopAndClean();
}
