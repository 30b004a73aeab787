#pragma once

// PendingFrames: decoded float frames waiting for the caller's next read, for readers whose
// library hands out more (or other) frames than a read asks for. Frames leave in the order
// they came, in either sample type (16-bit ones rounded, SampleConversion.h). One thread at a
// time.
//
//   PendingFrames pending(2);
//   pending.append(decoded, frames);           // or converter.push(..., pending.tail())
//   std::size_t n = pending.take(out, wanted); // frames written to out

#include <cstddef>
#include <cstdint>
#include <vector>

namespace decoders {

class PendingFrames {
public:
    explicit PendingFrames(unsigned channels = 1) : m_channels(channels) {}
    void setChannels(unsigned channels) { m_channels = channels; }

    std::size_t frames() const { return (m_samples.size() - m_taken) / m_channels; }
    bool empty() const { return m_samples.size() == m_taken; }
    void clear();
    void append(const float* interleaved, std::size_t frames);
    // The store to append whole frames to (what was taken is dropped first).
    std::vector<float>& tail();
    std::size_t take(std::int16_t* out, std::size_t frames);
    std::size_t take(float* out, std::size_t frames);

private:
    unsigned m_channels;
    std::vector<float> m_samples;
    std::size_t m_taken = 0; // samples already handed out
};

} // namespace decoders
