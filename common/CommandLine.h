#pragma once
// CommandLine: the modes a program runs without a window, for scripts and for users without
// a desktop (`Program --option [arguments]`), and the helpers their commands share.
//
// - runCommandLine() is called first thing in main(), before any application object exists:
//   when the first argument names one of the commands, it makes a QCoreApplication (no display,
//   no platform plugin), runs the command with the arguments after its option and returns its
//   exit status; an exception leaving the command is said on stderr and gives `exitOnError`.
//   Any other command line gives nothing, and the program goes on to its window.
// - Results go to stdout a line at a time (flushed, so a script sees progress as it comes);
//   complaints go to stderr after whatever stdout still holds.
// - Main thread only.
//
//   std::vector<common::Command> commands{{"--toc", {"  --toc DRIVE  ..."}, runToc}};
//   if (const std::optional<int> status = common::runCommandLine(commands, argc, argv, 1))
//       return *status;
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace common {

struct Command {
    QString option;    // "--toc"
    QStringList help;  // its lines in --help
    // Runs with the arguments after the option; returns the exit status.
    std::function<int(const QStringList& arguments)> run;
};

// The help lines of every command, in order.
QStringList commandLineHelp(const std::vector<Command>& commands);

std::optional<int> runCommandLine(const std::vector<Command>& commands, int argc, char** argv, int exitOnError);

namespace cli {

void printLine(const QString& line);  // to stdout
void complain(const QString& line);   // to stderr

// Takes "--name value" out of `arguments`; the value, or nothing when absent. `error` is set
// when the option is there without a value (at the end, or followed by another option).
std::optional<QString> takeOption(QStringList& arguments, const QString& name, QString& error);
// Takes "--name" out of `arguments`; true when it was there.
bool takeFlag(QStringList& arguments, const QString& name);

} // namespace cli
} // namespace common
