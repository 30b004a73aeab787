/*
 * Flanger state is a 350-frame ring of past stereo frames and a delay that sweeps back and forth:
 * reset() clears it, and process() mixes the delayed copy into each frame.
 */
#include "player/Flanger.h"

#include <algorithm>
#include <cstring>

void Flanger::reset()
{
    std::memset(m_ring, 0, sizeof m_ring);
    m_write = 0;
    m_sweep = 175.0f;
    m_step = 0.002f;
}

void Flanger::process(void* buffer, std::uint32_t length)
{
    auto* samples = static_cast<std::int16_t*>(buffer);
    const std::uint32_t frames = length / 4;
    for (std::uint32_t i = 0; i < frames; ++i) {
        // For example, a sweep of 175.25 gives delay 175 and fraction 0.25, so the copy is 0.75 of
        // slot write+175 plus 0.25 of the slot after it.
        const int delay = int(m_sweep);
        const int p1 = (m_write + delay) % RingFrames;
        const int p2 = (p1 + 1) % RingFrames;
        const float fraction = m_sweep - float(delay);
        for (int side = 0; side < 2; ++side) {
            std::int16_t& sample = samples[i * 2 + std::uint32_t(side)];
            const int delayed = int((1.0f - fraction) * float(m_ring[p1][side]) + fraction * float(m_ring[p2][side]));
            m_ring[m_write][side] = sample;
            // For example, 20000 plus 20000 clamps to 32767.
            sample = std::int16_t(std::clamp(delayed + int(sample), -32768, 32767));
        }
        m_write = m_write == RingFrames - 1 ? 0 : m_write + 1;
        m_sweep += m_step;
        if (m_sweep < 0.0f || m_sweep > float(RingFrames))
            m_step = -m_step;
    }
}
