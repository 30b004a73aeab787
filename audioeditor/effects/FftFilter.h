#pragma once

// FftFilter: the FFT filter: a gain per frequency band, applied to short overlapping frames.
// The table holds kBands gains (linear, 1 = unchanged); gain i applies to the band around
// i × rate / kFrame Hz (bin i of a kFrame-point FFT; the Nyquist bin takes the last gain).
//
// Frames of kFrame samples every kFrame / 2, each weighted by a √Hann window before the FFT
// and again after the inverse: the two windows multiply to a Hann window, whose copies at half
// a frame's spacing add up to exactly 1, so a table of ones gives the input back (to float
// rounding) and no frame edge is heard. The gains are real, so nothing moves in time; the
// runner takes up the kFrame samples the frames lag behind.
// fft table gives EditError unless it holds kBands values ≥ 0.

#include "audioeditor/effects/ChannelProcessor.h"

#include <vector>

namespace audioeditor::effects::FftFilter {

constexpr int kBands = 512;
constexpr int kFrame = 2 * kBands;

ProcessorFactory filter(std::vector<float> gains);

// The table the editor's FFT button passes: 0.5 rising to 1.0 over bands 0 … 100, then to 1.5
// at band 511.
std::vector<float> presetTable();

} // namespace audioeditor::effects::FftFilter
