#pragma once

// saveDocument: writes a document (or its selection) into a file whose encoding follows the
// extension (any case), with FileFormat's settings and FileInfo's fields:
//   .wav .wave   WAV as ChooseWaveFormat fixed it (default: the document's rate and channels,
//                16-bit for 16-bit documents, else 32-bit float); RF64 beyond 4 GB; the
//                markers (those within a saved selection) as cue points (WavCuePoints.h)
//   .mp3         LAME with SetMp3Format, ID3v2 tag        .mp2 .mpeg  FFmpeg's MP2, 192 kbps
//   .ogg         Ogg Vorbis with SetOggFormat, comments   .wma        FFmpeg's WMA v2, SetWmaProfile
//   .aif .aiff .aifc AIFF, .au .snd AU, .flac FLAC (the document's rate and channels, 16 bit)
//   .g721 .g726  G.721 (32 kbit/s), .g723 G.723 (24 kbit/s): mono 8000 Hz in an AU file
//   .vox         Dialogic ADPCM, mono, at the VOX rate
//   .raw .pcm    headerless, as SetRawFormat says
// Other extensions are WAV. Rates and channels are converted with libsoxr to what the format
// takes; the Description of the result says what was written.
//
// - Atomic (AtomicTarget): the file is written beside the target and renamed over it when
//   complete, so a failure (full disk, encoder refusal) leaves the old file byte-identical.
//   The document reads from its scratch store, never from the file, so saving over its own
//   source file is safe.
// - Failure: SaveResult::error, nothing changed on disk.
// - Any one thread (a job's worker); `state` is a copy.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/formats/FileFormat.h"
#include "audioeditor/formats/FileInfo.h"

#include <QString>

#include <functional>

namespace audioeditor::formats {

struct SaveResult {
    QString error;
    QString description; // the format written, as the status line shows it
    int sampleRate = 0;
    bool ok() const { return error.isEmpty(); }
};

SaveResult saveDocument(const DocumentState& state, bool selectionOnly, const QString& path, const FileFormat& format,
                        const FileInfo& info, const std::function<void(int)>& progress = {});

} // namespace audioeditor::formats
