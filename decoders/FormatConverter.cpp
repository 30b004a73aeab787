/*
 * Maps each input frame to the output channel count, then passes the mapped frames through a
 * libsoxr resampler when the rates differ. append() is the only path into the caller's vector and
 * stops at m_remaining, so output past the requested length is dropped. finish() flushes the
 * resampler and pads with silence up to that length.
 */
#include "decoders/FormatConverter.h"

#include <soxr.h>

#include <algorithm>

namespace decoders {

FormatConverter::FormatConverter(unsigned inRate, unsigned inChannels, unsigned outRate, unsigned outChannels,
                                 std::int64_t outputFrames)
    : m_inChannels(inChannels)
    , m_outChannels(outChannels)
    , m_remaining(std::max<std::int64_t>(outputFrames, 0))
    , m_growth((outRate + inRate - 1) / std::max(inRate, 1u))
{
    if (inRate != outRate) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        // The resampler works on the already mapped frames, hence the output channel count.
        m_soxr = soxr_create(double(inRate), double(outRate), outChannels, &error, &io, &quality, nullptr);
        if (error)
            m_soxr = nullptr; // then the frames pass at their own rate, padded or cut to length
    }
}

FormatConverter::~FormatConverter()
{
    if (m_soxr)
        soxr_delete(m_soxr);
}

void FormatConverter::append(const float* frames, std::size_t count, std::vector<float>& out)
{
    const std::size_t take = std::min<std::size_t>(count, std::size_t(m_remaining));
    out.insert(out.end(), frames, frames + take * m_outChannels);
    m_remaining -= std::int64_t(take);
}

void FormatConverter::push(const float* interleaved, std::int64_t frames, std::vector<float>& out)
{
    if (frames <= 0)
        return;
    m_mapped.resize(std::size_t(frames) * m_outChannels);
    for (std::int64_t i = 0; i < frames; ++i) {
        const float* in = interleaved + i * m_inChannels;
        float* mapped = m_mapped.data() + i * m_outChannels;
        // Mono output takes the mean, so three channels at 0.3, 0.6 and 0.9 give 0.6.
        if (m_outChannels == 1) {
            float sum = 0.0f;
            for (unsigned c = 0; c < m_inChannels; ++c)
                sum += in[c];
            mapped[0] = sum / float(m_inChannels);
        } else {
            for (unsigned c = 0; c < m_outChannels; ++c)
                mapped[c] = in[c % m_inChannels];
        }
    }
    if (!m_soxr) {
        append(m_mapped.data(), std::size_t(frames), out);
        return;
    }
    // Room for this input's output and what the resampler held back from earlier calls.
    const std::size_t room = std::size_t(frames) * m_growth + 4096;
    m_resampled.resize(room * m_outChannels);
    std::size_t used = 0, produced = 0;
    // soxr_process answers null on success; on an error, this call's output is dropped.
    if (!soxr_process(m_soxr, m_mapped.data(), std::size_t(frames), &used, m_resampled.data(), room, &produced))
        append(m_resampled.data(), produced, out);
}

void FormatConverter::finish(std::vector<float>& out)
{
    if (m_soxr) {
        const std::size_t room = 4096;
        m_resampled.resize(room * m_outChannels);
        std::size_t produced = 0;
        do {
            produced = 0;
            // A null input flushes what the resampler still holds; the loop ends when a call
            // produces nothing or fails.
            if (soxr_process(m_soxr, nullptr, 0, nullptr, m_resampled.data(), room, &produced))
                break;
            append(m_resampled.data(), produced, out);
        } while (produced > 0);
    }
    out.insert(out.end(), std::size_t(m_remaining) * m_outChannels, 0.0f);
    m_remaining = 0;
}

} // namespace decoders
