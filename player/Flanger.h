#pragma once

// Flanger: the player's own sample processor. A copy of the sound, delayed by a time that
// sweeps slowly between 0 and 350 frames, is added to it, so the sound gets the moving comb
// of a flanger. Works in place on 16-bit stereo frames; sums are limited to the 16-bit range.
//
// Threads: reset() on the user-interface thread while the processor is not installed;
// process() then runs on the library's mixing thread as the only user of the state.
//
//   Flanger flanger; flanger.reset();
//   flanger.process(samples, byteLength);   // from the DSP callback

#include <cstdint>

class Flanger {
public:
    static constexpr int RingFrames = 350;

    // Silent ring, write position 0, sweep 175 frames moving by 0.002 frames per frame.
    void reset();
    // A length that is not a whole number of frames leaves the odd bytes as they are.
    void process(void* buffer, std::uint32_t length);

    float sweep() const { return m_sweep; }
    float step() const { return m_step; }

private:
    std::int16_t m_ring[RingFrames][2] = {};
    int m_write = 0;
    float m_sweep = 175.0f;
    float m_step = 0.002f;
};
