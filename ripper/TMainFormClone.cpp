// The Clone CD command of the Tools menu and the side button: the free-space check of the
// temporary folder, then the wizard; and the wizard's reading of the source disc.

#include "ripper/TMainForm.h"

#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "ripper/TOptions.h"
#include "ripper/Tclonecd.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// A clone of a full CD needs this much room for its WAV files.
constexpr qint64 kCloneSpaceMiB = 700;

// Free bytes of the file system that holds `folder`; a folder still to be made is asked
// through the nearest folder above it that exists.
qint64 freeBytesFor(const QString& folder)
{
    QFileInfo probe(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!probe.exists() && !probe.isRoot() && probe.absolutePath() != probe.absoluteFilePath())
        probe.setFile(probe.absolutePath());
    QStorageInfo storage(probe.absoluteFilePath());
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

} // namespace

void TMainForm::wireCloneCommands()
{
    ID_Action_CloneCD->setEnabled(true);
}

void TMainForm::CloneCDClick()
{
    if (settings.tempFolder.isEmpty())
        settings.tempFolder = settings.effectiveTempFolder();
    if (freeBytesFor(settings.tempFolder) / 1024 / 1024 < kCloneSpaceMiB) {
        desktop::showMessage(QStringLiteral("The disk free space is insufficient.\nplease set a new temp folder."),
                             QString(), desktop::MessageIcon::Warning);
        if (windows.options) {
            for (int i = 0; i < windows.options->PageControl1->count(); ++i)
                if (windows.options->PageControl1->tabText(i) == QLatin1String("Output Folder"))
                    windows.options->PageControl1->setCurrentIndex(i);
            windows.options->exec();
        }
        return;
    }
    if (windows.clone)
        windows.clone->exec();
}

bool TMainForm::readDiscForClone()
{
    session.format = checkedFormat();
    if (!drive.openSelected())
        spSLMsgOut->setText(QStringLiteral(
            "Can't get the Information of current CD, maybe there isn't any CD in CDROM or the current CD is broken!"));
    else if (!drive.readToc())
        spSLMsgOut->setText(QStringLiteral("Error to get TOC!"));
    const bool read = session.readDisc();
    showDiscFields();
    showRows();
    if (read) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->setFocus();
    }
    wavcheck->setChecked(true);
    wavcheckClick();
    return ListView1->topLevelItemCount() > 0;
}
