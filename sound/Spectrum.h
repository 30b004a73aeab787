#pragma once

// FFT magnitudes of a block of mono samples (full scale 1.0) through FFTW: Hann window, and a
// scale at which a full-scale sine centred on a bin gives 1.0 in that bin. size is 512, 1024 or
// 2048; the result has size / 2 values.
//
//   std::vector<float> mags(256);
//   sound::Spectrum::magnitudes(samples, 512, mags.data());
//
// Any thread; plans are made once per size and shared.

#include <cstddef>

namespace sound {

class Spectrum {
public:
    static void magnitudes(const float* samples, std::size_t size, float* out);
};

} // namespace sound
