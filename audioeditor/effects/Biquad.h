#pragma once

// Biquad: the editor's filters as second-order IIR sections of the well-known "audio EQ
// cookbook" designs (R. Bristow-Johnson), so each one's response is the analytic one that
// response() computes from its coefficients.
//
//   Notch (f, depth), BandPass (f, depth)   centre f, one octave wide (Q = √2)
//   HighPass (f, depth), LowPass (f, depth) corner f (−3 dB), Butterworth (Q = 1/√2)
//   HighShelf (f, gainDb, depth), LowShelf  shelf midpoint f, shelf gain gainDb, slope 1
//
// `depth` is, as in every editor effect, how much of the effect is heard, in percent: the
// output is dry × (1 − depth/100) + filtered × depth/100, so 100 is the filter alone and 0
// changes nothing. A frequency is taken within (0, Nyquist); one outside gives EditError from
// the factory's caller (see checkFrequency).

#include "audioeditor/effects/ChannelProcessor.h"

#include <complex>

namespace audioeditor::effects::Biquad {

enum class Kind { LowPass, HighPass, BandPass, Notch, LowShelf, HighShelf };

// Normalised coefficients (a0 = 1): y = b0 x + b1 x₋₁ + b2 x₋₂ − a1 y₋₁ − a2 y₋₂.
struct Coefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

Coefficients design(Kind kind, double frequency, int sampleRate, double gainDb = 0);
// |H| at `frequency` (linear) of the section.
double response(const Coefficients& c, double frequency, int sampleRate);

// Throws EditOps::EditError unless 0 < frequency < sampleRate / 2.
void checkFrequency(double frequency, int sampleRate);

ProcessorFactory filter(Kind kind, double frequency, double gainDb, double depthPercent);

} // namespace audioeditor::effects::Biquad
