#pragma once
// The editor's command line, for scripts and machines without a desktop: the editing engine's
// own opening and saving on a plain QCoreApplication (no display needed).
//
//   OrvaneAudioEditor --info FILE
//   OrvaneAudioEditor --convert IN OUT [--rate N] [--channels N] [--bits N] [--bitrate N]
//                     [--wma-profile N] [--raw pcm16|alaw|ulaw] [--vox-rate N]
//
// --info prints the format, rate, channels, length and tags, one "Name: value" line each.
// --convert opens IN and saves it as OUT, the encoding chosen by OUT's extension as the
// window's Save does; the options set the control's FileFormat: --rate and --channels the
// output's (WAV, MP3, Ogg, raw), --bits the WAV sample size, --bitrate MP3's and Ogg's kbit/s,
// --wma-profile the WMA profile (1-51). --raw (with --rate and --channels) describes
// headerless .raw/.pcm files and --vox-rate .vox files, read and written alike.
// Exit status: 0 done, 1 a file that cannot be read or written (the reason on stderr), 2 bad
// arguments.
//
// Call runCommandLine() first thing in main(), before any application object exists.

#include <QStringList>

#include <optional>

namespace editor {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitBadArguments = 2;

QStringList commandLineHelp();
std::optional<int> runCommandLine(int argc, char** argv);

} // namespace editor
