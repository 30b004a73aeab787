#include "sound/SndfileDecoder.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

namespace sound {

namespace {

// Ogg and MP3 files go to their own decoders without libsndfile looking at them: its Ogg
// reader leaks on some broken files.
bool startsLikeOggOrMp3(const std::string& path)
{
    char head[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return (n >= 4 && std::memcmp(head, "OggS", 4) == 0) || (n >= 3 && std::memcmp(head, "ID3", 3) == 0);
}

} // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(const std::string& path)
{
    if (startsLikeOggOrMp3(path))
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    const int container = info.format & SF_FORMAT_TYPEMASK;
    // MP3 and Ogg Vorbis decode through mpg123 and vorbisfile, which give the exact length and
    // the same samples as the tools people compare with.
    const bool otherDecoder = container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG;
    if (otherDecoder || info.channels < 1 || info.channels > 8 || info.samplerate < 1000
        || info.samplerate > 384000 || info.frames < 0) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<SndfileDecoder>(
        new SndfileDecoder(file, unsigned(info.samplerate), unsigned(info.channels), info.frames));
}

SndfileDecoder::SndfileDecoder(SNDFILE* file, unsigned rate, unsigned channels, std::int64_t frames)
    : m_file(file), m_rate(rate), m_channels(channels), m_frames(frames)
{
}

SndfileDecoder::~SndfileDecoder() { sf_close(m_file); }

std::size_t SndfileDecoder::read(std::int16_t* out, std::size_t frames)
{
    const sf_count_t got = sf_readf_short(m_file, out, sf_count_t(frames));
    return got > 0 ? std::size_t(got) : 0;
}

bool SndfileDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || frame > m_frames)
        return false;
    return sf_seek(m_file, frame, SEEK_SET) == frame;
}

} // namespace sound
