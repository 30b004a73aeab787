#include "ripper/CommandLine.h"

#include "ripper/DriveState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace ripper {

std::vector<HeadlessCommand> headlessCommands()
{
    return {listDrivesCommand(), tocCommand(), ripCommand()};
}

QStringList headlessHelp()
{
    QStringList lines;
    for (const HeadlessCommand& command : headlessCommands())
        lines << command.help;
    return lines;
}

std::optional<int> runHeadlessCommand(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    const QString option = QString::fromLocal8Bit(argv[1]);
    for (const HeadlessCommand& command : headlessCommands()) {
        if (command.option != option)
            continue;
        QCoreApplication app(argc, argv);
        QStringList arguments = QCoreApplication::arguments().mid(2);
        try {
            return command.run(arguments);
        } catch (const std::exception& e) {
            cli::complain(QString::fromLocal8Bit(e.what()));
            return 1;
        }
    }
    return std::nullopt;
}

namespace cli {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void complain(const QString& line)
{
    std::fflush(stdout);
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

std::optional<QString> takeOption(QStringList& arguments, const QString& name, QString& error)
{
    const int at = arguments.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size()) {
        error = name + QStringLiteral(" needs a value");
        arguments.removeAt(at);
        return std::nullopt;
    }
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

bool selectDrive(DriveState& drive, const QString& text, QString& error)
{
    bool isIndex = false;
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
    const QString wanted = QFileInfo(text).absoluteFilePath();
    for (int i = 0; i < drive.driveCount(); ++i) {
        const QString path = drive.path(i);
        if (path == text || (!path.isEmpty() && QFileInfo(path).absoluteFilePath() == wanted)) {
            drive.setSelectedDrive(i);
            return true;
        }
    }
    int added = -1;
    if (!QFileInfo::exists(text) || !AddCDImage(QFile::encodeName(text).constData(), &added)) {
        error = QStringLiteral("No such drive or CD image: ") + text;
        return false;
    }
    drive.enumerate();
    if (added < 0 || added >= drive.driveCount()) {
        error = QStringLiteral("No room for another drive: ") + text;
        return false;
    }
    drive.setSelectedDrive(added);
    return true;
}

} // namespace cli
} // namespace ripper
