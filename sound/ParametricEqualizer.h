#pragma once

// One band of parametric equalization: a peaking filter (second-order, constant skirt) at a
// centre frequency, with its bandwidth in semitones and its gain in dB. The gain at the centre
// is exactly the gain asked for; far from the centre the sound is unchanged.
// Defaults: 8000 Hz, 12 semitones, 0 dB.

#include "sound/Bass.h"
#include "sound/Effect.h"

#include <vector>

namespace sound {

class ParametricEqualizer final : public Effect {
public:
    ParametricEqualizer(unsigned rate, unsigned channels);
    void process(float* samples, std::size_t frames) override;
    bool setParameters(const void* record) override;
    void getParameters(void* record) const override;

private:
    void computeCoefficients();
    unsigned m_rate;
    unsigned m_channels;
    BASS_FXPARAMEQ m_params{8000.0f, 12.0f, 0.0f};
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> m_state;
};

} // namespace sound
