#pragma once

// WAV cue points: the document's markers kept in a RIFF WAVE (or RF64) file the standard way,
// a `cue ` chunk with one cue point per marker (its start as the sample offset into the data
// chunk) and a `LIST` chunk of type `adtl` holding, per cue point, a `labl` (the label), a
// `note` (the note) and an `ltxt` (the region's length in samples, purpose "rgn ", and the
// text). Texts are written as UTF-8 and read as UTF-8, or Latin-1 when they are not valid
// UTF-8. The four integers of a marker are not kept in the file.
//
//   QString why;
//   if (!appendCuePoints(temporaryWav, markers, why)) return why;   // after the audio is written
//   std::vector<Marker> back = readCuePoints(path);                  // on open
//
// - appendCuePoints adds the two chunks at the end of a finished WAV file and fixes the RIFF
//   size (RF64: the ds64 chunk's); the data chunk stays byte for byte. Markers beyond what a
//   cue point holds (32-bit offsets) are left out; no markers, nothing written.
// - readCuePoints never trusts the file: every chunk and sub-chunk length is checked against
//   what is there, the chunk walk and the chunks read are bounded, and a damaged cue chunk
//   gives no markers at all (the audio opens without them). Markers come in cue chunk order.
// - parseCuePoints is the parser proper, on a cue chunk's body and an adtl list's body (after
//   the "adtl" type); it is what the fuzz target exercises.
// - Any thread; no state.

#include "audioeditor/document/DocumentState.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace audioeditor::formats {

// The chunks for `markers`, ready to append after the data chunk (empty without markers).
QByteArray cuePointChunks(const std::vector<Marker>& markers);
bool appendCuePoints(const QString& wavPath, const std::vector<Marker>& markers, QString& error);

std::vector<Marker> parseCuePoints(const QByteArray& cueBody, const QByteArray& adtlBody);
std::vector<Marker> readCuePoints(QIODevice& file);
std::vector<Marker> readCuePoints(const QString& wavPath);

// The markers of `state` within `range`, moved to start at it, clipped to it and converted to
// `outRate` (what a save of that range at that rate holds).
std::vector<Marker> markersForSave(const DocumentState& state, FrameRange range, int outRate);

} // namespace audioeditor::formats
