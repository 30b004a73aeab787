#include "sound/Reverb.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {
// Mutually prime delays at 44.1 kHz (scaled to the channel's rate); the right side is spread
// a little so the tail is wide.
constexpr int kCombDelays[] = {1116, 1188, 1277, 1356};
constexpr int kAllPassDelays[] = {556, 441};
constexpr int kStereoSpread = 23;
} // namespace

Reverb::Reverb(unsigned rate, unsigned channels) : m_rate(rate), m_channels(channels)
{
    m_sides.resize(std::min(channels, 2u));
    for (std::size_t s = 0; s < m_sides.size(); ++s) {
        for (int i = 0; i < kCombs; ++i)
            m_sides[s].combs[i].line.assign(
                std::max<std::size_t>(1, std::size_t((kCombDelays[i] + s * kStereoSpread) * double(rate) / 44100.0)), 0.0f);
        for (int i = 0; i < kAllPasses; ++i)
            m_sides[s].allPasses[i].line.assign(
                std::max<std::size_t>(1, std::size_t((kAllPassDelays[i] + s * kStereoSpread) * double(rate) / 44100.0)), 0.0f);
    }
    applyParameters();
}

bool Reverb::setParameters(const void* record)
{
    const auto& p = *static_cast<const BASS_FXREVERB*>(record);
    if (!(p.fInGain >= -96 && p.fInGain <= 0) || !(p.fReverbMix >= -96 && p.fReverbMix <= 0)
        || !(p.fReverbTime >= 0.001f && p.fReverbTime <= 3000)
        || !(p.fHighFreqRTRatio >= 0.001f && p.fHighFreqRTRatio <= 0.999f))
        return false;
    m_params = p;
    applyParameters();
    return true;
}

void Reverb::getParameters(void* record) const { *static_cast<BASS_FXREVERB*>(record) = m_params; }

void Reverb::applyParameters()
{
    m_inGain = std::pow(10.0f, m_params.fInGain / 20.0f);
    m_mix = std::pow(10.0f, m_params.fReverbMix / 20.0f);
    // A small ratio means treble dies much sooner than the bass: a stronger low-pass in the loop.
    m_damp = std::clamp(0.6f * (1.0f - m_params.fHighFreqRTRatio), 0.0f, 0.6f);
    const double samplesFor60dB = m_params.fReverbTime / 1000.0 * m_rate;
    double combPower = 0; // the combs' summed power gain for broadband sound, before damping
    for (auto& side : m_sides)
        for (auto& comb : side.combs) {
            comb.feedback = float(std::pow(10.0, -3.0 * double(comb.line.size()) / std::max(1.0, samplesFor60dB)));
            combPower += 1.0 / (1.0 - double(comb.feedback) * comb.feedback);
        }
    // The tail is scaled to the level of the sound that feeds it, so a long reverb time does not
    // make it louder (a comb with feedback g raises broadband power by 1 / (1 - g^2)): each
    // side's tail then carries about the input's power (more for sound the combs resonate
    // with, less for treble the damping takes away).
    // The diffusers are not quite all-pass either: each raises broadband power by 4/3 on average
    // (feedback 0.5: 2 - 0.5 / sqrt(1.25^2 - 1)).
    const double perSide = combPower / double(std::max<std::size_t>(1, m_sides.size()))
                           * std::pow(4.0 / 3.0, kAllPasses);
    m_wetNormal = float(double(kCombs) / std::sqrt(std::max(1.0, perSide)));
    // Dry and tail are mixed at constant power: at full mix the tail comes in at kWetAtFullMix
    // and the dry sound steps back by as much, so the overall level stays within a decibel of
    // the dry sound whether the tail is as loud as the input or nearly silent.
    m_wetGain = kWetAtFullMix * m_mix;
    m_dryGain = std::sqrt(1.0f - m_wetGain * m_wetGain);
}

void Reverb::process(float* samples, std::size_t frames)
{
    const float combScale = m_wetNormal / kCombs;
    for (std::size_t s = 0; s < m_sides.size(); ++s) {
        Side& side = m_sides[s];
        float* p = samples + s;
        for (std::size_t i = 0; i < frames; ++i, p += m_channels) {
            const float in = *p * m_inGain;
            float sum = 0;
            for (Comb& c : side.combs) {
                const float out = c.line[c.pos];
                c.low = out * (1.0f - m_damp) + c.low * m_damp;
                c.line[c.pos] = in + c.low * c.feedback;
                c.pos = (c.pos + 1) % c.line.size();
                sum += out;
            }
            float wet = sum * combScale;
            for (AllPass& a : side.allPasses) {
                const float buffered = a.line[a.pos];
                a.line[a.pos] = wet + buffered * 0.5f;
                a.pos = (a.pos + 1) % a.line.size();
                wet = buffered - wet;
            }
            *p = in * m_dryGain + wet * m_wetGain;
        }
    }
}

} // namespace sound
