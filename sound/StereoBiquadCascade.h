#pragma once

// Runs biquad sections one after another (a cascade) over interleaved stereo float frames, in
// place, fast: the equalizer's inner loop. Every section is a transposed direct form II filter
//   y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y
// with one state (s1, s2) per channel, kept in double between calls so a block boundary, a
// change of coefficients or another implementation of the same filter continues where this one
// stopped. Inside a call the vectorised form works in float.
//
//   sound::BiquadCoefficients c[2] = {...};
//   sound::StereoBiquadState s[2] = {};
//   sound::runStereoBiquadCascade(c, s, 2, samples, frames);   // samples: L R L R ...
//
// On x86-64 processors with AVX2 and FMA (chosen at run time) the sections' filters run side by
// side: section k works on frame i while section k + 1 works on frame i - 1, so one vector
// instruction serves several sections and no long chain of dependent arithmetic decides the
// speed. Elsewhere runStereoBiquadCascadePortably() runs instead: frame by frame, in double;
// the two agree to within float rounding.
// A tiny constant rides on the signal through the sections and is taken off at the end, so
// states that fade out never become denormal numbers (which are very slow to compute with).
//
// Never fails; any count of sections and frames (zero included) is fine. Not thread-safe on
// the same states; different states may run on different threads at once.

#include <cstddef>

namespace sound {

// The tiny constant added before the sections and taken off after them: far above the denormal
// range, far below anything audible (an int16 step is 3e-5), and passed unchanged by sections
// whose gain at 0 Hz is 1, as every equalizer band's is.
inline constexpr float kBiquadDenormalGuard = 1e-15f;

struct BiquadCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

struct StereoBiquadState {
    double s1[2] = {0, 0}; // left, right
    double s2[2] = {0, 0};
};

void runStereoBiquadCascade(const BiquadCoefficients* sections, StereoBiquadState* states,
                            std::size_t count, float* samples, std::size_t frames);
void runStereoBiquadCascadePortably(const BiquadCoefficients* sections, StereoBiquadState* states,
                                    std::size_t count, float* samples, std::size_t frames);

} // namespace sound
