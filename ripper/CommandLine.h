#pragma once

#include "common/CommandLine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace ripper {

class DriveState;

// A mode of the ripper that runs without a window, for scripts and for users without a
// desktop: `OrvaneCDRipper --option [arguments]` (common/CommandLine.h). Writes its results
// to stdout and its complaints to stderr.
using HeadlessCommand = common::Command;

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

using common::cli::complain;
using common::cli::printLine;
using common::cli::takeFlag;
using common::cli::takeOption;

// The drive named by `text`: an index from --list-drives, a device path or an image path (an
// image not yet in the list is added). Selects it in `drive`; false with `error` set when
// there is no such drive.
bool selectDrive(DriveState& drive, const QString& text, QString& error);
// "Please load an audio CD into your CD drive!" for the selected drive, followed by why its
// image was refused when it is an image the reader refused.
void complainNoDisc(const DriveState& drive);

} // namespace cli
} // namespace ripper
