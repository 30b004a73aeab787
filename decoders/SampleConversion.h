#pragma once

// The one conversion between sample types of the suite. Floats are full scale at +-1.0 and a
// 16-bit sample s is the float s / 32768, both ways exactly. A float becomes 16 bits by rounding
// to the nearest value (halves to even) and clipping to -32768 .. 32767; 24- and 32-bit integer
// samples reach it as floats (exact for 24 bits), so they are rounded, never truncated.
// Pure functions, any thread.
//
//   decoders::toInt16(floats, shorts, frames * channels);

#include <cstddef>
#include <cstdint>

namespace decoders {

std::int16_t toInt16(float sample);
void toInt16(const float* in, std::int16_t* out, std::size_t samples);
void toFloat(const std::int16_t* in, float* out, std::size_t samples);

} // namespace decoders
