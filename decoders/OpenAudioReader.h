#pragma once

// openAudioReader: opens a sound file with the reader of the library that decodes it, picked by
// the file's contents, never by its name:
//   - an ID3v2 tag or an MPEG frame sync at the start: Mpg123Reader first;
//   - otherwise SndfileReader (WAV, AIFF, AU, FLAC...), then VorbisReader, then Mpg123Reader
//     (not for files that start as another container, whose bytes could pass for a frame
//     header), then FfmpegReader (WMA and the rest).
// `allowed` limits the readers tried (a player that sends WMA elsewhere leaves FFmpeg out).
//
// Failure: null, with `error` set to the reason the last reader tried gave (or to the reason
// the file cannot be read at all). Any thread.
//
//   std::string why;
//   auto in = decoders::openAudioReader(path, why, decoders::kAllReaders & ~decoders::kFfmpegReader);

#include "decoders/AudioReader.h"

#include <memory>
#include <string>

namespace decoders {

enum : unsigned {
    kPcmReader = 1u << 0,
    kMpegReader = 1u << 1,
    kVorbisReader = 1u << 2,
    kFfmpegReader = 1u << 3,
    kAllReaders = kPcmReader | kMpegReader | kVorbisReader | kFfmpegReader,
};

std::unique_ptr<AudioReader> openAudioReader(const std::string& path, std::string& error,
                                             unsigned allowed = kAllReaders);

} // namespace decoders
