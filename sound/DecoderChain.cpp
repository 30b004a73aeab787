/*
 * Joins decoders end to end into one stream. Each part stores the frame where it starts in the
 * joined stream. read moves on to the next part when the current one returns nothing, and seek
 * picks the last part whose start is not past the frame and seeks inside it.
 */
#include "sound/DecoderChain.h"

namespace sound {

DecoderChain::DecoderChain(std::unique_ptr<Decoder> first)
{
    m_parts.push_back({std::move(first), 0});
}

std::int64_t DecoderChain::lengthFrames() const
{
    // The total comes from the last part: a start of 1000 plus 500 frames gives 1500.
    const std::int64_t last = m_parts.back().decoder->lengthFrames();
    return last < 0 ? -1 : m_parts.back().start + last;
}

std::int64_t DecoderChain::append(std::unique_ptr<Decoder> next)
{
    const std::int64_t start = lengthFrames();
    if (!next || start < 0 || next->sampleRate() != sampleRate() || next->channels() != channels())
        return -1;
    m_parts.push_back({std::move(next), start});
    return start;
}

std::size_t DecoderChain::read(std::int16_t* out, std::size_t frames)
{
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t got = m_parts[m_current].decoder->read(out + done * channels(), frames - done);
        done += got;
        if (got == 0) {
            // A seek may have left the next part anywhere: it starts again from its beginning.
            if (m_current + 1 == m_parts.size() || !m_parts[m_current + 1].decoder->seek(0))
                break;
            ++m_current;
        }
    }
    return done;
}

bool DecoderChain::seek(std::int64_t frame)
{
    std::size_t part = m_parts.size() - 1;
    // With parts starting at 0 and 1000, frame 1200 picks part 1 at offset 200.
    while (part > 0 && frame < m_parts[part].start)
        --part;
    if (!m_parts[part].decoder->seek(frame - m_parts[part].start))
        return false;
    m_current = part;
    return true;
}

} // namespace sound
