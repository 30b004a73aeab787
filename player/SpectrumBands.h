#pragma once

// SpectrumBands: turns the library's 256 FFT magnitudes into the player's 25 band values.
// Each band takes the largest magnitude of its bins, weighted up towards the high bands; a
// value rises at once and falls by 2 per frame, so the bars decay smoothly.
//
// Pure; any thread.
//
//   TBandOut out{};                                  // previous frame's values
//   SpectrumBands::update(magnitudes, out);          // 256 floats from BASS_ChannelGetData

#include "player/PlayerTypes.h"

namespace SpectrumBands {

constexpr int MagnitudeCount = 256;
// The last magnitude bin of each band; band 0 starts at bin 1, every other one after the last
// bin of the band before.
constexpr std::array<int, SpectrumBandCount> LastBin = {1,  2,  3,  6,  12, 18, 24, 30, 36, 42, 48, 54,  60,
                                                        66, 72, 78, 84, 90, 96, 102, 108, 120, 132, 156, 180};

// The band's value before decay: (b * 0.15 + 1) * peak * 80, rounded, as 16 bits.
std::uint16_t bandValue(int band, float peak);
void update(const float* magnitudes, TBandOut& out);

} // namespace SpectrumBands
