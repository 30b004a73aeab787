/*
 * One peaking band of a parametric equalizer, run as a biquad filter. setParameters() checks a
 * record and recomputes the coefficients. process() hands the band to processCascade(), which runs
 * a list of bands in one pass over the samples, keeping one filter state per band and channel.
 * Stereo goes through runStereoBiquadCascade(), and other channel counts are handled here.
 */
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
    // The ranges are negated so that a NaN fails. Centre is 80 to 16000 Hz, bandwidth 1 to 36
    // twelfths of an octave, gain -15 to +15 dB; a refused record changes nothing.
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
    // The square root of the linear gain, whose square is the peak gain; +12 dB gives about 1.995.
    const double a = std::pow(10.0, m_params.fGain / 40.0);
    const double a0 = 1.0 + alpha / a;
    m_coefficients.b0 = (1.0 + alpha * a) / a0;
    m_coefficients.b1 = (-2.0 * std::cos(w0)) / a0;
    m_coefficients.b2 = (1.0 - alpha * a) / a0;
    // b1 and a1 are equal. At 0 dB A is 1, which makes b0 = 1 and b2 = a2, so the filter passes
    // samples unchanged.
    m_coefficients.a1 = (-2.0 * std::cos(w0)) / a0;
    m_coefficients.a2 = (1.0 - alpha / a) / a0;
}

void ParametricEqualizer::process(float* samples, std::size_t frames)
{
    ParametricEqualizer* self = this;
    processCascade(&self, 1, samples, frames);
}

void ParametricEqualizer::processCascade(ParametricEqualizer* const* bands, std::size_t count,
                                         float* samples, std::size_t frames)
{
    // Flat bands leave the samples bit for bit and are skipped.
    constexpr std::size_t kMaxBands = 32;
    ParametricEqualizer* active[kMaxBands];
    std::size_t n = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (bands[k]->m_params.fGain != 0.0f) {
            // With more than 32 active bands, the first 32 run in a nested call and collection
            // starts again, so the order of the bands is kept.
            if (n == kMaxBands) {
                processCascade(active, n, samples, frames);
                n = 0;
            }
            active[n++] = bands[k];
        }
    if (n == 0)
        return;
    // The first active band's channel count is used for every band.
    const unsigned channels = active[0]->m_channels;
    if (channels == 2) {
        BiquadCoefficients sections[kMaxBands];
        StereoBiquadState states[kMaxBands];
        for (std::size_t k = 0; k < n; ++k) {
            const ParametricEqualizer& b = *active[k];
            sections[k] = b.m_coefficients;
            // The per-channel states are copied in here and written back after the run, so the
            // stereo path and the other path keep the same state.
            states[k] = {{b.m_state[0].s1, b.m_state[1].s1}, {b.m_state[0].s2, b.m_state[1].s2}};
        }
        runStereoBiquadCascade(sections, states, n, samples, frames);
        for (std::size_t k = 0; k < n; ++k) {
            ParametricEqualizer& b = *active[k];
            b.m_state[0] = {states[k].s1[0], states[k].s2[0]};
            b.m_state[1] = {states[k].s1[1], states[k].s2[1]};
        }
        return;
    }
    // Other channel counts, one channel after another, with the same guard against denormal
    // states in silence as the stereo cascade.
    constexpr double kDenormalGuard = kBiquadDenormalGuard;
    for (unsigned c = 0; c < channels; ++c) {
        float* p = samples + c;
        for (std::size_t i = 0; i < frames; ++i, p += channels) {
            // Transposed direct form II in double; the guard is added before the bands and taken
            // off after them.
            double x = *p + kDenormalGuard;
            for (std::size_t k = 0; k < n; ++k) {
                const BiquadCoefficients& q = active[k]->m_coefficients;
                State& s = active[k]->m_state[c];
                const double y = q.b0 * x + s.s1;
                s.s1 = q.b1 * x - q.a1 * y + s.s2;
                s.s2 = q.b2 * x - q.a2 * y;
                x = y;
            }
            *p = float(x - kDenormalGuard);
        }
    }
}

} // namespace sound
