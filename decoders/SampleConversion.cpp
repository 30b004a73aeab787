#include "decoders/SampleConversion.h"

#include <algorithm>
#include <cmath>

namespace decoders {

std::int16_t toInt16(float sample)
{
    // In double, so a float of any size reaches the clip instead of overflowing long; NaN
    // (from a broken file) becomes silence rather than an undefined conversion.
    const double scaled = double(sample) * 32768.0;
    if (!(scaled == scaled))
        return 0;
    return std::int16_t(std::lrint(std::clamp(scaled, -32768.0, 32767.0)));
}

void toInt16(const float* in, std::int16_t* out, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = toInt16(in[i]);
}

void toFloat(const std::int16_t* in, float* out, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = float(in[i]) / 32768.0f;
}

} // namespace decoders
