#include "sound/UserStreamDecoder.h"

namespace sound {

UserStreamDecoder::UserStreamDecoder(unsigned rate, unsigned channels, bool eightBit,
                                     STREAMPROC* proc, void* user)
    : m_rate(rate), m_channels(channels), m_eightBit(eightBit), m_proc(proc), m_user(user)
{
}

std::size_t UserStreamDecoder::read(std::int16_t* out, std::size_t frames)
{
    if (m_ended || frames == 0)
        return 0;
    const size_t sampleBytes = m_eightBit ? 1 : 2;
    const size_t frameBytes = sampleBytes * m_channels;
    const uint32_t wanted = uint32_t(frames * frameBytes);
    // 16-bit data is already in the output's shape: the reader writes straight into it.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    if (m_eightBit) {
        m_bytes.resize(wanted);
        bytes = m_bytes.data();
    }
    uint32_t answer = m_proc(m_handle, bytes, wanted, m_user);
    if (answer & BASS_STREAMPROC_END) {
        m_ended = true;
        answer &= ~BASS_STREAMPROC_END;
    }
    if (answer > wanted)
        answer = wanted; // a reader that claims more than it was given room for
    if (answer < wanted)
        m_ended = true;
    const size_t got = answer / frameBytes; // a partial frame at the end is dropped
    if (m_eightBit) {
        for (size_t i = 0; i < got * m_channels; ++i)
            out[i] = std::int16_t((int(m_bytes[i]) - 128) << 8);
    }
    return got;
}

} // namespace sound
