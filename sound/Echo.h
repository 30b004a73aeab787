#pragma once

// Echo: each side is repeated after its own delay, the repeats fed back into the delay line.
// The output is (100 - wet/dry)% of the input plus wet/dry % of the delayed signal; with pan
// delay each repeat crosses to the other side. Defaults: 50 % wet, 50 % feedback, 500 ms on
// both sides, no pan delay.

#include "sound/Bass.h"
#include "sound/Effect.h"

#include <vector>

namespace sound {

class Echo final : public Effect {
public:
    Echo(unsigned rate, unsigned channels);
    void process(float* samples, std::size_t frames) override;
    bool setParameters(const void* record) override;
    void getParameters(void* record) const override;

private:
    void applyDelays();
    unsigned m_rate;
    unsigned m_channels;
    BASS_FXECHO m_params{50.0f, 50.0f, 500.0f, 500.0f, 0};
    std::vector<std::vector<float>> m_lines; // one per side, 2 s long
    std::size_t m_write = 0;
    std::size_t m_delay[2] = {1, 1};
};

} // namespace sound
