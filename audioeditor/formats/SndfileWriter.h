#pragma once

// writeWithSndfile: the frames written by libsndfile into `path` as `sfFormat` (SF_FORMAT_*
// container | encoding): WAV (SF_FORMAT_RF64: RIFF, RF64 only beyond 4 GB), AIFF, AU with G.72x, raw PCM, A-law
// and µ-law, VOX ADPCM and Ogg Vorbis. The fields of FileInfo the container keeps (LIST/INFO,
// AIFF text chunks, Vorbis comments) are written with it. `vorbisQuality` (-0.1 .. 1.0) is
// the Ogg encoder's quality.
//
// Failure (a full disk included): the reason, and `path` is left half-written for the caller
// (AtomicTarget) to remove. Any one thread.

#include "audioeditor/formats/DocumentFrames.h"
#include "audioeditor/formats/FileInfo.h"

#include <QString>

#include <functional>

namespace audioeditor::formats {

QString writeWithSndfile(DocumentFrames& frames, const QString& path, int sfFormat, const FileInfo& info,
                         double vorbisQuality = 0.4, const std::function<void(int)>& progress = {});

} // namespace audioeditor::formats
