/*
 * Builds the about dialog: a rich-text label with the program name, the suite version from
 * desktop::suiteVersion and the output formats, and an OK button that accepts the dialog.
 */
#include "ripper/TAboutBox.h"

#include "desktop/ProgramStart.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("<h3>Orvane CD Ripper</h3><p>Version %1</p>"
                                           "<p>Rips audio CDs and CD images to WAV, MP3 and Ogg Vorbis files.</p>")
                                .arg(desktop::suiteVersion()),
                            this);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
