#pragma once

// The rip log and the cue sheet written beside a rip's files.
//
// - `<Album>.log`: UTF-8, one fixed layout a script can read: "Key: value" lines, the disc's
//   lines first, then a block per saved track that starts with "Track NN" and whose lines are
//   indented by two blanks, each key always present ("-" when it does not apply):
//
//     OrvaneCDRipper rip log
//     Drive: <identification>
//     Read offset: +6
//     Test and copy: on             (or off; on a drive: on, verified reads)
//     AccurateRip: found            (or off, not in database, failed: <reason>)
//     Format: WAV
//     Artist: <artist>
//     Album: <album>
//     Folder: <folder>
//
//     Track 01
//       File: Track-01.wav
//       Length: 03:20.00
//       Test CRC: 1A2B3C4D
//       Copy CRC: 1A2B3C4D
//       Copy: Copy OK
//       AccurateRip v1: 0123ABCD
//       AccurateRip v2: 4567EF01
//       AccurateRip result: Accurately ripped (confidence 5)
//
//     Tracks saved: 3
//
//   A rip that was stopped or failed gets its log too (never a cue sheet): the same blocks for
//   the tracks saved, then a line per checked track that was not, and a final status line:
//
//     Tracks saved: 2
//
//     Not written: 03 Track-03.wav (stopped)      (or failed; the tracks after it: not ripped)
//     Not written: 04 Track-04.wav (not ripped)
//     Rip status: STOPPED by the user during track 03   (or FAILED: <the error's text>)
//
//   Its AccurateRip line reads "not looked up, the rip is incomplete" (when the lookup is on).
// - `<Album>.cue`: for a WAV rip of every audio track of the disc, one FILE per track, each
//   track's INDEX 01 at the start of its file. A track's pregap is the end of the previous
//   track's file, as the disc holds it, so burning the sheet gives the disc back; audio before
//   the first track becomes its PREGAP of silence. Read as a CD image, it rips to the same audio.
// - Both are written whole or not at all (a temporary file renamed over the final name, as
//   every output of a rip: TemporaryOutput.h).
// - Any thread (the rip's worker writes them).

#include "ripper/RipJob.h"

namespace ripper {

QString ripLogText(const RipJob& job, const RipResult& result);

// The cue sheet's text, or nothing when the rip does not cover the disc's audio as WAV files.
std::optional<QString> ripCueText(const RipJob& job, const RipResult& result);

// The file name stem of both: the album as a file name ("Unknown Album" when blank).
QString ripLogStem(const RipJob& job);

// Writes the log and, for a finished rip that has one, the cue sheet into `folder`; fills result.logFile,
// result.cueFile, or result.logFailure when a file could not be written.
void writeRipLog(const QString& folder, const RipJob& job, RipResult& result);

} // namespace ripper
