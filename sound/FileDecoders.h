#pragma once

// Opens a sound file with the decoder that reads it: a reader of decoders/ for WAV and the other
// PCM formats, Ogg Vorbis and MPEG audio (see decoders/OpenAudioReader.h), and libopenmpt for
// tracker music.
//
//   int error = 0;
//   auto stream = sound::openStreamDecoder("/music/a.mp3", error);  // WAV, Ogg, MP3
//   auto music = sound::openMusicDecoder("/music/b.xm", 44100, error);
//
// Failure: a null pointer, with error set to the library's error code (BASS_ERROR_FILEOPEN
// when the file cannot be read, BASS_ERROR_FILEFORM when no decoder takes it). Any thread.

#include "sound/Decoder.h"

#include <memory>
#include <string>

namespace sound {

std::unique_ptr<Decoder> openStreamDecoder(const std::string& path, int& error);
std::unique_ptr<Decoder> openMusicDecoder(const std::string& path, unsigned outputRate,
                                          int& error);

} // namespace sound
