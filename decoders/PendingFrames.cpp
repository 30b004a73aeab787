/*
 * Keeps interleaved float samples with a read offset. take() advances m_taken instead of erasing,
 * and tail() removes the taken prefix before new frames go in, so one erase serves many takes.
 */
#include "decoders/PendingFrames.h"

#include "decoders/SampleConversion.h"

#include <algorithm>

namespace decoders {

void PendingFrames::clear()
{
    m_samples.clear();
    m_taken = 0;
}

std::vector<float>& PendingFrames::tail()
{
    if (m_taken > 0) {
        // Example: stereo with 8 samples stored and 6 taken; the erase leaves 2 samples, which is
        // one frame.
        m_samples.erase(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(m_taken));
        m_taken = 0;
    }
    return m_samples;
}

void PendingFrames::append(const float* interleaved, std::size_t frames)
{
    tail().insert(m_samples.end(), interleaved, interleaved + frames * m_channels);
}

std::size_t PendingFrames::take(std::int16_t* out, std::size_t frames)
{
    // Never more than the whole frames held, so the caller gets a short count rather than padding.
    const std::size_t n = std::min(frames, this->frames());
    toInt16(m_samples.data() + m_taken, out, n * m_channels);
    m_taken += n * m_channels;
    return n;
}

std::size_t PendingFrames::take(float* out, std::size_t frames)
{
    const std::size_t n = std::min(frames, this->frames());
    std::copy_n(m_samples.data() + m_taken, n * m_channels, out);
    m_taken += n * m_channels;
    return n;
}

} // namespace decoders
