#pragma once

// DecoderChain: decoders of one rate and channel count heard as one, each starting on the
// frame after the last of the one before (gapless playback: the next file is joined to the end
// of the current one sample for sample, through the same resampler and effects).
//
// - append() takes a decoder of the same rate and channel count while the length so far is
//   known, and answers the frame at which it starts; otherwise it refuses and keeps nothing.
// - lengthFrames() is the sum (-1 when the last part's length is unknown); seek() lands in the
//   part that holds the frame. A part that ends before its declared length (a broken file)
//   hands over to the next one there, so later frames come that much earlier than counted.
// - One thread at a time, like every Decoder.
//
//   sound::DecoderChain chain(std::move(first));
//   const std::int64_t joinFrame = chain.append(std::move(next));   // -1: refused

#include "sound/Decoder.h"

#include <memory>
#include <vector>

namespace sound {

class DecoderChain final : public Decoder {
public:
    explicit DecoderChain(std::unique_ptr<Decoder> first);

    std::int64_t append(std::unique_ptr<Decoder> next);

    unsigned sampleRate() const override { return m_parts.front().decoder->sampleRate(); }
    unsigned channels() const override { return m_parts.front().decoder->channels(); }
    std::int64_t lengthFrames() const override;
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    struct Part {
        std::unique_ptr<Decoder> decoder;
        std::int64_t start;
    };
    std::vector<Part> m_parts;
    std::size_t m_current = 0;
};

} // namespace sound
