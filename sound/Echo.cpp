/*
 * Repeats each of the first two channels after its own delay through one circular line per side.
 * setParameters() checks a record and converts its delays to samples through applyDelays().
 * process() then reads, feeds back and mixes one frame at a time, with every line sharing one
 * write position.
 */
#include "sound/Echo.h"

#include <algorithm>
#include <cmath>

namespace sound {

Echo::Echo(unsigned rate, unsigned channels)
    : m_rate(rate), m_channels(channels),
      m_lines(std::min(channels, 2u), std::vector<float>(std::size_t(rate) * 2 + 1, 0.0f))
{
    applyDelays();
}

bool Echo::setParameters(const void* record)
{
    const auto& p = *static_cast<const BASS_FXECHO*>(record);
    // The ranges are written negated so that a NaN fails too; a refused record changes nothing.
    if (!(p.fWetDryMix >= 0 && p.fWetDryMix <= 100) || !(p.fFeedback >= 0 && p.fFeedback <= 100)
        || !(p.fLeftDelay >= 1 && p.fLeftDelay <= 2000) || !(p.fRightDelay >= 1 && p.fRightDelay <= 2000))
        return false;
    m_params = p;
    applyDelays();
    return true;
}

void Echo::getParameters(void* record) const { *static_cast<BASS_FXECHO*>(record) = m_params; }

void Echo::applyDelays()
{
    m_delay[0] = std::size_t(std::lround(m_params.fLeftDelay * m_rate / 1000.0));
    m_delay[1] = std::size_t(std::lround(m_params.fRightDelay * m_rate / 1000.0));
    for (auto& d : m_delay)
        d = std::max<std::size_t>(1, std::min(d, m_lines[0].size() - 1));
}

void Echo::process(float* samples, std::size_t frames)
{
    const float wet = m_params.fWetDryMix / 100.0f, dry = 1.0f - wet;
    const float feedback = m_params.fFeedback / 100.0f;
    const std::size_t size = m_lines[0].size();
    const unsigned sides = unsigned(m_lines.size());
    const bool cross = m_params.lPanDelay && sides == 2;
    for (std::size_t i = 0; i < frames; ++i) {
        // Channels past the second pass through unchanged, and with one channel m_delay[1] is not
        // read.
        float* frame = samples + i * m_channels;
        float delayed[2] = {0, 0};
        for (unsigned s = 0; s < sides; ++s)
            delayed[s] = m_lines[s][(m_write + size - m_delay[s]) % size];
        for (unsigned s = 0; s < sides; ++s) {
            const float back = cross ? delayed[1 - s] : delayed[s];
            m_lines[s][m_write] = frame[s] + feedback * back;
            frame[s] = dry * frame[s] + wet * delayed[s];
        }
        m_write = (m_write + 1) % size;
    }
}

} // namespace sound
