#include "sound/FileDecoders.h"

#include "sound/Bass.h"
#include "sound/MusicDecoder.h"
#include "sound/Mpg123Decoder.h"
#include "sound/SndfileDecoder.h"
#include "sound/VorbisDecoder.h"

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
    // Containers with a clear signature first; MPEG audio has none and goes last.
    if (auto d = SndfileDecoder::open(path))
        return d;
    if (auto d = VorbisDecoder::open(path))
        return d;
    if (auto d = Mpg123Decoder::open(path))
        return d;
    error = BASS_ERROR_FILEFORM;
    return nullptr;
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
