#pragma once

// One band of parametric equalization: a peaking filter (second-order, constant skirt) at a
// centre frequency, with its bandwidth in semitones and its gain in dB. The gain at the centre
// is exactly the gain asked for; far from the centre the sound is unchanged.
// Defaults: 8000 Hz, 12 semitones, 0 dB.

#include "sound/Bass.h"
#include "sound/Effect.h"
#include "sound/StereoBiquadCascade.h"

#include <vector>

namespace sound {

class ParametricEqualizer final : public Effect {
public:
    ParametricEqualizer(unsigned rate, unsigned channels);
    void process(float* samples, std::size_t frames) override;
    // Runs several bands over the same block as one cascade, the bands' filters working side
    // by side instead of one pass after another. The same filtering as calling process() on
    // each band in order (all bands of one channel count).
    static void processCascade(ParametricEqualizer* const* bands, std::size_t count, float* samples,
                               std::size_t frames);
    bool setParameters(const void* record) override;
    void getParameters(void* record) const override;

private:
    void computeCoefficients();
    unsigned m_rate;
    unsigned m_channels;
    BASS_FXPARAMEQ m_params{8000.0f, 12.0f, 0.0f};
    // Transposed direct form II: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y.
    BiquadCoefficients m_coefficients;
    struct State {
        double s1 = 0, s2 = 0;
    };
    std::vector<State> m_state;
};

} // namespace sound
