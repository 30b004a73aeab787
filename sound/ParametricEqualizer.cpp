#include "sound/ParametricEqualizer.h"

#include <algorithm>
#include <cmath>

namespace sound {

ParametricEqualizer::ParametricEqualizer(unsigned rate, unsigned channels)
    : m_rate(rate), m_channels(channels), m_state(channels)
{
    computeCoefficients();
}

bool ParametricEqualizer::setParameters(const void* record)
{
    const auto& p = *static_cast<const BASS_FXPARAMEQ*>(record);
    if (!(p.fCenter >= 80.0f && p.fCenter <= 16000.0f) || !(p.fBandwidth >= 1.0f && p.fBandwidth <= 36.0f)
        || !(p.fGain >= -15.0f && p.fGain <= 15.0f))
        return false;
    m_params = p;
    computeCoefficients();
    return true;
}

void ParametricEqualizer::getParameters(void* record) const
{
    *static_cast<BASS_FXPARAMEQ*>(record) = m_params;
}

void ParametricEqualizer::computeCoefficients()
{
    // A band above what the channel's rate can carry is moved just below half the rate.
    const double centre = std::min<double>(m_params.fCenter, 0.45 * m_rate);
    const double octaves = m_params.fBandwidth / 12.0;
    const double w0 = 2.0 * M_PI * centre / m_rate;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a = std::pow(10.0, m_params.fGain / 40.0);
    const double a0 = 1.0 + alpha / a;
    m_b0 = (1.0 + alpha * a) / a0;
    m_b1 = (-2.0 * std::cos(w0)) / a0;
    m_b2 = (1.0 - alpha * a) / a0;
    m_a1 = (-2.0 * std::cos(w0)) / a0;
    m_a2 = (1.0 - alpha / a) / a0;
}

void ParametricEqualizer::process(float* samples, std::size_t frames)
{
    if (m_params.fGain == 0.0f)
        return; // a flat band leaves the samples bit for bit
    for (unsigned c = 0; c < m_channels; ++c) {
        State& s = m_state[c];
        float* p = samples + c;
        for (std::size_t i = 0; i < frames; ++i, p += m_channels) {
            const double x = *p;
            const double y = m_b0 * x + m_b1 * s.x1 + m_b2 * s.x2 - m_a1 * s.y1 - m_a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            *p = float(y);
        }
    }
}

} // namespace sound
