#include "burner/BurnerCommandLine.h"

#include "burner/DiscChecks.h"
#include "cdwriter/TCDWriterXP.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace burner {

namespace {

std::vector<BurnerCommand> commands() { return {listRecordersCommand(), burnCommand(), eraseCommand()}; }

} // namespace

QStringList commandLineHelp()
{
    QStringList lines;
    for (const BurnerCommand& command : commands())
        lines << command.help;
    return lines;
}

std::optional<int> runCommandLine(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    const QString option = QString::fromLocal8Bit(argv[1]);
    for (const BurnerCommand& command : commands()) {
        if (command.option != option)
            continue;
        QCoreApplication app(argc, argv);
        const QStringList arguments = QCoreApplication::arguments().mid(2);
        try {
            return command.run(arguments);
        } catch (const std::exception& e) {
            cli::complain(QString::fromLocal8Bit(e.what()));
            return exitRefused;
        }
    }
    return std::nullopt;
}

namespace cli {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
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
    if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1String("--"))) {
        error = name + QStringLiteral(" needs a value");
        arguments.removeAt(at);
        return std::nullopt;
    }
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

bool takeFlag(QStringList& arguments, const QString& name) { return arguments.removeAll(name) > 0; }

int selectRecorder(cdwriter::TCDWriterXP& writer, const std::optional<QString>& text, QString& error,
                   bool& noRecorder)
{
    noRecorder = false;
    const int count = writer.GetDeviceCount();
    if (count == 0) {
        noRecorder = true;
        error = burnRefusal(writer, -1, true);
        return -1;
    }
    int index = 0;
    if (text) {
        bool isNumber = false;
        index = text->toInt(&isNumber);
        if (!isNumber) {
            index = -1;
            for (int i = 0; i < count; ++i)
                if (writer.GetDeviceDriveLetter(i) == *text)
                    index = i;
        }
    }
    if (index < 0 || index >= count || !writer.SetActiveDevice(index)) {
        error = QStringLiteral("No recorder %1 (see --list-recorders)").arg(text.value_or(QString()));
        return -1;
    }
    return index;
}

} // namespace cli
} // namespace burner
