#include "sound/Spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace sound {

namespace {

struct Plan {
    fftwf_plan plan = nullptr;
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    std::vector<float> window;
    std::mutex use; // a plan's buffers serve one caller at a time
};

// FFTW's planner is not thread-safe; plans are made under this lock and kept for the process.
std::mutex g_plannerLock;

Plan& planFor(std::size_t size)
{
    static std::map<std::size_t, Plan> plans;
    std::lock_guard lock(g_plannerLock);
    Plan& p = plans[size];
    if (!p.plan) {
        p.in = fftwf_alloc_real(size);
        p.out = fftwf_alloc_complex(size / 2 + 1);
        p.plan = fftwf_plan_dft_r2c_1d(int(size), p.in, p.out, FFTW_ESTIMATE);
        p.window.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            p.window[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(size - 1)));
    }
    return p;
}

} // namespace

void Spectrum::magnitudes(const float* samples, std::size_t size, float* out)
{
    Plan& p = planFor(size);
    std::lock_guard lock(p.use);
    for (std::size_t i = 0; i < size; ++i)
        p.in[i] = samples[i] * p.window[i];
    fftwf_execute(p.plan);
    // The Hann window halves a sine's peak: 4 / size brings a full-scale sine back to 1.0.
    const float scale = 4.0f / float(size);
    for (std::size_t k = 0; k < size / 2; ++k)
        out[k] = std::hypot(p.out[k][0], p.out[k][1]) * scale;
}

} // namespace sound
