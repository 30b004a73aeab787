#pragma once

// Reverb: a network of feedback comb filters and all-pass diffusers per side whose tail decays
// by 60 dB in the reverb time, high frequencies dying faster by the high-frequency ratio. The
// output is the input (times the input gain) mixed with the reverberation at the reverb mix
// level, at constant power: the tail is scaled to its input's level whatever the reverb time,
// and at 0 dB mix the dry sound gives way to it by as much as it adds, so the overall level
// stays within about a decibel of the dry sound (loud music does not start to clip).
// Defaults: 0 dB input gain, 0 dB mix, 1000 ms, ratio 0.001.

#include "sound/Bass.h"
#include "sound/Effect.h"

#include <array>
#include <vector>

namespace sound {

class Reverb final : public Effect {
public:
    Reverb(unsigned rate, unsigned channels);
    void process(float* samples, std::size_t frames) override;
    bool setParameters(const void* record) override;
    void getParameters(void* record) const override;

private:
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float feedback = 0;
        float low = 0; // damping filter state
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    struct Side {
        std::array<Comb, kCombs> combs;
        std::array<AllPass, kAllPasses> allPasses;
    };
    void applyParameters();
    unsigned m_rate;
    unsigned m_channels;
    BASS_FXREVERB m_params{0.0f, 0.0f, 1000.0f, 0.001f};
    std::vector<Side> m_sides;
    // The tail's share at 0 dB mix, with the dry sound at sqrt(1 - 0.35^2): a silent tail
    // takes away 0.6 dB, one as loud as its input adds nothing, one 1.8 times as loud (low,
    // steady sound the combs resonate with) adds 0.6 dB.
    static constexpr float kWetAtFullMix = 0.35f;
    float m_inGain = 1, m_mix = 1, m_damp = 0;
    float m_wetNormal = 1, m_wetGain = 1, m_dryGain = 1;
};

} // namespace sound
