#pragma once
// The burner's command line, for scripts and machines without a desktop: the same recording
// control, the same checks and the same texts as the burn and erase windows, on a plain
// QCoreApplication (no display needed).
//
//   OrvaneCDBurner --list-recorders
//   OrvaneCDBurner --burn (--playlist FILE | FILE...) [--mp3cd] [--recorder N] [--speed N]
//                  [--test] [--no-cache] [--image-name NAME]
//   OrvaneCDBurner --erase [--full] [--recorder N]
//
// Progress goes to stdout, one line per change; messages to stderr. Exit status: 0 done, 1 a
// refusal or a write error (the message is the window's text), 2 bad arguments, 130 stopped
// by Ctrl+C or SIGTERM (the run is cancelled and leaves no partial image).
//
// Call runCommandLine() first thing in main(), before any application object exists.
#include "common/CommandLine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

class CompilationSession;

constexpr int exitDone = 0;
constexpr int exitRefused = 1;
constexpr int exitBadArguments = 2;
constexpr int exitStopped = 130;

using BurnerCommand = common::Command;

// Each defined in its own file.
BurnerCommand listRecordersCommand();
BurnerCommand burnCommand();
BurnerCommand eraseCommand();

QStringList commandLineHelp();

// Runs the command named first on the command line, if it is one of the burner's, on a
// QCoreApplication made for it, and returns its exit status; nothing for any other command line.
std::optional<int> runCommandLine(int argc, char** argv);

namespace cli {

using common::cli::complain;
using common::cli::printLine;
using common::cli::takeFlag;
using common::cli::takeOption;

// Makes the recorder named by `text` (an index from --list-recorders or its device) the
// active one; the first recorder when `text` is empty. Returns its index; -1 with `error` set
// when there is no such recorder, or none at all (`error` then holds the burn window's text
// and `noRecorder` is set).
int selectRecorder(cdwriter::TCDWriterXP& writer, const std::optional<QString>& text, QString& error,
                   bool& noRecorder);

// The compilation --burn writes, built as the main window builds it: `files` added in order,
// or loaded as Open loads them when they are the files of the playlist `playlist`; the disc
// kind an MP3 CD when `mp3cd`. Each refused file is named on stderr. False when any was
// refused: a script gets no disc that lacks a file it asked for.
bool buildCompilation(CompilationSession& session, const QStringList& files, const std::optional<QString>& playlist,
                      bool mp3cd);

} // namespace cli
} // namespace burner
