#pragma once

// FormatConverter: float frames of one rate and channel count made into another, for the links
// of a chained stream that differ from its first. Channels: a mono output takes the mean of
// the input channels, otherwise output channel c takes input channel c (wrapping around, so
// mono fills every channel). Rates: libsoxr at high quality.
//
// The output comes to exactly `outputFrames` frames once finish() has run (a frame more from
// the resampler is dropped, a frame less is silence), so a reader's length stays exact.
// One thread at a time.
//
//   FormatConverter c(22050, 1, 44100, 2, 88200);
//   c.push(monoFrames, n, out);   // appends interleaved stereo to out
//   c.finish(out);

#include <cstdint>
#include <vector>

typedef struct soxr* soxr_t;

namespace decoders {

class FormatConverter {
public:
    FormatConverter(unsigned inRate, unsigned inChannels, unsigned outRate, unsigned outChannels,
                    std::int64_t outputFrames);
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    void push(const float* interleaved, std::int64_t frames, std::vector<float>& out);
    void finish(std::vector<float>& out);

private:
    void append(const float* frames, std::size_t count, std::vector<float>& out);

    unsigned m_inChannels;
    unsigned m_outChannels;
    soxr_t m_soxr = nullptr;
    std::int64_t m_remaining;
    std::size_t m_growth; // output frames per input frame, rounded up
    std::vector<float> m_mapped;
    std::vector<float> m_resampled;
};

} // namespace decoders
