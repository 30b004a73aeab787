/*
 * Dispatches a program's first argument to the matching command, runs that command under a
 * QCoreApplication and returns its exit status. The first command whose option equals argv[1]
 * exactly wins. Commands consume their own arguments with takeOption() and takeFlag(), and answer
 * through printLine() and complain().
 */
#include "common/CommandLine.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace common {

QStringList commandLineHelp(const std::vector<Command>& commands)
{
    QStringList lines;
    for (const Command& command : commands)
        lines << command.help;
    return lines;
}

std::optional<int> runCommandLine(const std::vector<Command>& commands, int argc, char** argv, int exitOnError)
{
    if (argc < 2)
        return std::nullopt;
    const QString option = QString::fromLocal8Bit(argv[1]);
    for (const Command& command : commands) {
        if (command.option != option)
            continue;
        // The application object exists only when a command matches, and only for the length of
        // its run.
        QCoreApplication app(argc, argv);
        // Dropping the first two arguments removes the program name and the option itself.
        const QStringList arguments = QCoreApplication::arguments().mid(2);
        try {
            return command.run(arguments);
        } catch (const std::exception& e) {
            cli::complain(QString::fromLocal8Bit(e.what()));
            return exitOnError;
        }
    }
    return std::nullopt;
}

namespace cli {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushing after each line lets a script read the output as it comes.
    std::fflush(stdout);
}

void complain(const QString& line)
{
    // stdout is flushed first, so the complaint follows earlier output when both streams go to one
    // terminal.
    std::fflush(stdout);
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

std::optional<QString> takeOption(QStringList& arguments, const QString& name, QString& error)
{
    // Only the first occurrence is taken; a repeated option stays in the list.
    const int at = arguments.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1String("--"))) {
        error = name + QStringLiteral(" needs a value");
        // The bare option is removed and the following argument is kept, so in "--out --force" the
        // "--force" is left for takeFlag().
        arguments.removeAt(at);
        return std::nullopt;
    }
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

// Every copy of the flag is removed.
bool takeFlag(QStringList& arguments, const QString& name) { return arguments.removeAll(name) > 0; }

} // namespace cli
} // namespace common
