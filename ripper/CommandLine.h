#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace ripper {

class DriveState;

// A mode of the ripper that runs without a window, for scripts and for users without a
// desktop: `OrvaneCDRipper --option [arguments]`.
struct HeadlessCommand {
    QString option; // "--toc"
    QStringList help; // its lines in --help
    // Runs with the arguments after the option; returns the exit status. Writes its results
    // to stdout and its complaints to stderr.
    std::function<int(const QStringList& arguments)> run;
};

// The commands, each defined in its own file.
HeadlessCommand listDrivesCommand();
HeadlessCommand tocCommand();
HeadlessCommand ripCommand();

std::vector<HeadlessCommand> headlessCommands();
QStringList headlessHelp();

// Runs the headless command named first on the command line, if any, and returns its exit
// status. A QCoreApplication (no display, no platform plugin) is made for it.
std::optional<int> runHeadlessCommand(int argc, char** argv);

// Helpers the commands share.
namespace cli {

void printLine(const QString& line); // to stdout
void complain(const QString& line); // to stderr

// Takes "--name value" out of `arguments`; the value, or nothing when absent. `error` is set
// when the option is there without a value.
std::optional<QString> takeOption(QStringList& arguments, const QString& name, QString& error);

// The drive named by `text`: an index from --list-drives, a device path or an image path (an
// image not yet in the list is added). Selects it in `drive`; false with `error` set when
// there is no such drive.
bool selectDrive(DriveState& drive, const QString& text, QString& error);

} // namespace cli
} // namespace ripper
