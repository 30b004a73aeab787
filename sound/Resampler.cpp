#include "sound/Resampler.h"

#include <soxr.h>

#include <cmath>

namespace sound {

Resampler::Resampler(double inRate, double outRate, unsigned channels)
    : m_inRate(inRate), m_outRate(outRate), m_channels(channels)
{
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    m_soxr = soxr_create(inRate, outRate, channels, &error, &io, &quality, nullptr);
    if (error)
        m_soxr = nullptr;
}

Resampler::~Resampler()
{
    if (m_soxr)
        soxr_delete(m_soxr);
}

void Resampler::process(const float* in, std::size_t frames, std::vector<float>& out)
{
    if (m_soxr && frames > 0)
        run(in, frames, out);
}

void Resampler::finish(std::vector<float>& out)
{
    if (m_soxr)
        run(nullptr, 0, out);
}

void Resampler::run(const float* in, std::size_t frames, std::vector<float>& out)
{
    // Room for this block at the new rate plus what the filter may still release. A null input
    // tells soxr the stream has ended; an empty non-null one only collects pending output.
    const bool ending = in == nullptr;
    static const float kNothing = 0.0f;
    const std::size_t room = std::size_t(std::ceil(double(frames) * m_outRate / m_inRate)) + 4096;
    for (;;) {
        const std::size_t start = out.size();
        out.resize(start + room * m_channels);
        std::size_t used = 0, made = 0;
        soxr_process(m_soxr, ending ? nullptr : (frames ? in : &kNothing), ending ? 0 : frames,
                     &used, out.data() + start, room, &made);
        out.resize(start + made * m_channels);
        if (!ending) {
            in += used * m_channels;
            frames -= used;
        }
        if (made < room && (ending || frames == 0))
            return;
    }
}

} // namespace sound
