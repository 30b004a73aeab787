#pragma once

// openForEditor: the reader for a file the editor opens, pasts or mixes from. The file name's
// extension (any case) decides only for the formats whose files carry no description of
// their samples: ".raw" and ".pcm" read with FileFormat's raw settings, ".vox" with its VOX
// rate. Everything else goes by its contents to decoders/ (WAV, RF64, AIFF, AU with G.72x,
// FLAC, MPEG audio, Ogg Vorbis, WMA, Musepack, the audio of AVI files).
//
// - ".g721" and ".g726" files that are no AU file are read as headerless G.726 at 32 kbit/s,
//   8000 Hz mono (FFmpeg's raw reader).
// - ".dsp" files today are Nintendo ADPCM streams from games (FFmpeg opens those it knows) or
//   build project files; anything FFmpeg does not take is refused with kDspText.
// - ".cda" files are the stubs Windows shows for the tracks of an audio CD: the track is read
//   from the disc that holds it (CdaReader.h).
// - Failure: null and `error` set to a text the window can show. Any thread.

#include "audioeditor/formats/FileFormat.h"
#include "decoders/AudioReader.h"

#include <QString>

#include <memory>

namespace audioeditor::formats {

inline constexpr const char* kDspText =
    "This DSP file holds no audio the editor knows (only Nintendo ADPCM streams are read).";

std::unique_ptr<decoders::AudioReader> openForEditor(const QString& path, const FileFormat& format, QString& error);

} // namespace audioeditor::formats
