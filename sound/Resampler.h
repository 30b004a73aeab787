#pragma once

// Streaming sample-rate conversion of interleaved float audio through libsoxr (high quality).
//
//   sound::Resampler r(22050, 44100, 1);
//   r.process(in, inFrames, out);          // appends converted frames to out
//   r.finish(out);                         // the tail held back inside the filter
//
// Failure: a converter that cannot be made passes nothing (valid() is false). One thread at a
// time.

#include <cstddef>
#include <vector>

typedef struct soxr* soxr_t;

namespace sound {

class Resampler {
public:
    Resampler(double inRate, double outRate, unsigned channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return m_soxr != nullptr; }
    double inRate() const { return m_inRate; }
    void process(const float* in, std::size_t frames, std::vector<float>& out);
    void finish(std::vector<float>& out);

private:
    void run(const float* in, std::size_t frames, std::vector<float>& out);
    soxr_t m_soxr = nullptr;
    double m_inRate;
    double m_outRate;
    unsigned m_channels;
};

} // namespace sound
