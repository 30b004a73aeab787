/*
 * Takes each band's peak magnitude over its bin range and merges it into the previous frame's
 * value: rising at once, falling by at most 2.
 */
#include "player/SpectrumBands.h"

#include <cmath>

namespace SpectrumBands {

std::uint16_t bandValue(int band, float peak)
{
    // Example: band 24 with peak 0.5 gives (3.6 + 1) * 0.5 * 80 = 184.
    const double value = std::round((band * 0.15 + 1.0) * double(peak) * 80.0);
    // This also catches NaN, for which every comparison is false.
    if (!(value > 0.0))
        return 0;
    return value >= 65535.0 ? 65535 : std::uint16_t(value);
}

void update(const float* magnitudes, TBandOut& out)
{
    int first = 1;
    for (int band = 0; band < SpectrumBandCount; ++band) {
        float peak = 0.0f;
        for (int bin = first; bin <= LastBin[size_t(band)]; ++bin)
            if (magnitudes[bin] > peak)
                peak = magnitudes[bin];
        // Bins after the last band's bin 180 are never read.
        first = LastBin[size_t(band)] + 1;
        const std::uint16_t value = bandValue(band, peak);
        std::uint16_t& o = out[size_t(band)];
        if (o < value) {
            o = value;
        } else {
            // Example: a previous 10 with a new value of 7 becomes 8; a new value of 9 would give
            // 9.
            o = o < 2 ? 0 : std::uint16_t(o - 2);
            if (o < value)
                o = value;
        }
    }
}

} // namespace SpectrumBands
