/*
 * Builds the headless commands and runs the one named on the command line, and gives those
 * commands their shared helpers. selectDrive turns the user's text into a selected drive by trying
 * three things in turn: an index, then a path already in the drive list, then a CD image file that
 * it adds to the list. complainNoDisc adds the reader's reason for refusing an image to the usual
 * no-disc complaint.
 */
#include "ripper/CommandLine.h"

#include "ripper/DriveState.h"
#include "ripper/RipperTexts.h"

#include <QFile>
#include <QFileInfo>

namespace ripper {

std::vector<HeadlessCommand> headlessCommands()
{
    return {listDrivesCommand(), tocCommand(), ripCommand()};
}

QStringList headlessHelp()
{
    return common::commandLineHelp(headlessCommands());
}

std::optional<int> runHeadlessCommand(int argc, char** argv)
{
    return common::runCommandLine(headlessCommands(), argc, argv, 1);
}

namespace cli {

bool selectDrive(DriveState& drive, const QString& text, QString& error)
{
    bool isIndex = false;
    // Any text that parses as an integer is taken as an index, so a file named "2" in the current
    // folder is read as drive 2, not as an image.
    const int index = text.toInt(&isIndex);
    if (isIndex) {
        if (index < 0 || index >= drive.driveCount()) {
            error = QStringLiteral("No drive %1: there are %2 drives (see --list-drives)")
                        .arg(index)
                        .arg(drive.driveCount());
            return false;
        }
        drive.setSelectedDrive(index);
        return true;
    }
    // Comparing absolute paths lets a relative path such as "disc.cue" match an image the list
    // holds by its full path.
    const QString wanted = QFileInfo(text).absoluteFilePath();
    for (int i = 0; i < drive.driveCount(); ++i) {
        const QString path = drive.path(i);
        // The exact text is tried before the absolute form; drives with an empty path can only
        // match an equally empty text.
        if (path == text || (!path.isEmpty() && QFileInfo(path).absoluteFilePath() == wanted)) {
            drive.setSelectedDrive(i);
            return true;
        }
    }
    int added = -1;
    // AddCDImage is only tried for a file that exists, and it reports the new drive's index
    // through `added`.
    if (!QFileInfo::exists(text) || !AddCDImage(QFile::encodeName(text).constData(), &added)) {
        error = QStringLiteral("No such drive or CD image: ") + text;
        // The reader knows where and what: say it after the usual text.
        const std::string why = CDImageRefusal(QFile::encodeName(text).toStdString());
        if (!why.empty())
            error += QLatin1Char('\n') + QString::fromLocal8Bit(why.c_str());
        return false;
    }
    // The list is read again so that driveCount() includes the image just added before `added` is
    // checked against it.
    drive.enumerate();
    if (added < 0 || added >= drive.driveCount()) {
        error = QStringLiteral("No room for another drive: ") + text;
        return false;
    }
    drive.setSelectedDrive(added);
    return true;
}

void complainNoDisc(const DriveState& drive)
{
    complain(texts::noDisc());
    const int selected = drive.selectedDrive();
    // The index is checked before path() is asked for, since the selection may be -1 or stale.
    if (selected < 0 || selected >= drive.driveCount())
        return;
    const std::string why = CDImageRefusal(QFile::encodeName(drive.path(selected)).toStdString());
    if (!why.empty())
        complain(QString::fromLocal8Bit(why.c_str()));
}

} // namespace cli
} // namespace ripper
