#include "sound/FileDecoders.h"

#include "decoders/OpenAudioReader.h"
#include "sound/Bass.h"
#include "sound/MusicDecoder.h"
#include "sound/ReaderDecoder.h"

#include <cstdio>

namespace sound {

namespace {

bool readable(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

std::unique_ptr<Decoder> openStreamDecoder(const std::string& path, int& error)
{
    if (!readable(path)) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    // WMA has a library of its own (libbasswma.so); FFmpeg is not asked here.
    std::string why;
    auto reader = decoders::openAudioReader(
        path, why, decoders::kPcmReader | decoders::kVorbisReader | decoders::kMpegReader);
    // Formats the mixer can take: up to 8 channels at a rate it resamples from.
    if (!reader || reader->channels() < 1 || reader->channels() > 8 || reader->sampleRate() < 1000
        || reader->sampleRate() > 384000) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    return std::make_unique<ReaderDecoder>(std::move(reader));
}

std::unique_ptr<Decoder> openMusicDecoder(const std::string& path, unsigned outputRate, int& error)
{
    if (!readable(path)) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    if (auto d = MusicDecoder::open(path, outputRate))
        return d;
    error = BASS_ERROR_FILEFORM;
    return nullptr;
}

} // namespace sound
