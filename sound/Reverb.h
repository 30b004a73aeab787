#pragma once

// Reverb: a network of feedback comb filters and all-pass diffusers per side whose tail decays
// by 60 dB in the reverb time, high frequencies dying faster by the high-frequency ratio. The
// output is the input (times the input gain) plus the reverberation at the reverb mix level.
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
    float m_inGain = 1, m_mix = 1, m_damp = 0;
};

} // namespace sound
