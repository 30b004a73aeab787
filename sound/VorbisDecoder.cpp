/*
 * Decodes Ogg Vorbis files with libvorbisfile into interleaved 16-bit PCM. open() checks the file
 * before any decoder exists and hands the opened OggVorbis_File, held in File, to the private
 * constructor; the destructor's ov_clear releases it. read() loops over ov_read, and seek() moves
 * by sample within the known length.
 */
#include "sound/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

namespace sound {

struct VorbisDecoder::File {
    OggVorbis_File vf{};
};

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(const std::string& path)
{
    auto file = std::make_unique<File>();
    if (ov_fopen(path.c_str(), &file->vf) != 0)
        return nullptr;
    const vorbis_info* info = ov_info(&file->vf, -1);
    // A negative total, the library's error answer for an unseekable file, becomes -1, the unknown
    // length.
    const ogg_int64_t total = ov_pcm_total(&file->vf, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000
        || info->rate > 384000) {
        ov_clear(&file->vf);
        return nullptr;
    }
    const unsigned rate = unsigned(info->rate), channels = unsigned(info->channels);
    return std::unique_ptr<VorbisDecoder>(
        new VorbisDecoder(std::move(file), rate, channels, total >= 0 ? total : -1));
}

VorbisDecoder::VorbisDecoder(std::unique_ptr<File> file, unsigned rate, unsigned channels,
                             std::int64_t frames)
    : m_file(std::move(file)), m_rate(rate), m_channels(channels), m_frames(frames)
{
}

VorbisDecoder::~VorbisDecoder() { ov_clear(&m_file->vf); }

std::size_t VorbisDecoder::read(std::int16_t* out, std::size_t frames)
{
    const size_t frameBytes = m_channels * sizeof(std::int16_t);
    char* dest = reinterpret_cast<char*>(out);
    size_t total = 0;
    const size_t wanted = frames * frameBytes;
    while (total < wanted) {
        int section = 0;
        const vorbis_info* info = ov_info(&m_file->vf, -1);
        if (!info || unsigned(info->channels) != m_channels)
            break;
        // Asks for little-endian (0), 16-bit (2), signed (1) samples; ov_read may return fewer
        // bytes than asked, hence the loop.
        const long got = ov_read(&m_file->vf, dest + total, int(wanted - total), 0, 2, 1, &section);
        // OV_HOLE marks a gap in the data; reading goes on past it.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        total += size_t(got);
    }
    return total / frameBytes;
}

bool VorbisDecoder::seek(std::int64_t frame)
{
    // A frame equal to the length is allowed, placing the stream at its end.
    if (frame < 0 || (m_frames >= 0 && frame > m_frames))
        return false;
    return ov_pcm_seek(&m_file->vf, frame) == 0;
}

} // namespace sound
