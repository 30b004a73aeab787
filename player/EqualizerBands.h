#pragma once

// The ten equalizer bands: centre frequency and width of each, and the gain the user set.
// Gains are limited to -15..15 dB, the range of the library's parametric equalizer.

#include <array>

struct EqualizerBand {
    float centre;     // Hz
    float bandwidth;  // semitones
    float gain;       // dB
};

constexpr int EqualizerBandCount = 10;
using EqualizerBands = std::array<EqualizerBand, EqualizerBandCount>;

// 80 Hz .. 14 kHz, all at 0 dB.
constexpr EqualizerBands defaultEqualizerBands()
{
    return {{{80, 4, 0}, {170, 4, 0}, {310, 4, 0}, {600, 4, 0}, {1000, 5, 0},
             {3000, 6, 0}, {6000, 5, 0}, {10000, 4, 0}, {12000, 3, 0}, {14000, 3, 0}}};
}

constexpr float clampedEqualizerGain(float gain)
{
    return gain > 15.0f ? 15.0f : (gain < -15.0f ? -15.0f : gain);
}
