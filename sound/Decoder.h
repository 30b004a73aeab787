#pragma once

// Decoder: one source of PCM for a channel of the sound library, read as interleaved signed
// 16-bit samples at the source's own rate and channel count.
//
//   std::unique_ptr<sound::Decoder> d = sound::openFileDecoder(path, error);
//   std::vector<int16_t> buf(1024 * d->channels());
//   size_t got = d->read(buf.data(), 1024);   // frames; 0 at the end (or on a broken file)
//   d->seek(44100);                            // frame index; false when it cannot
//
// A decoder is used by one thread at a time (the library serialises calls per channel). A
// broken file ends the stream early; no call throws.

#include <cstddef>
#include <cstdint>

namespace sound {

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual unsigned sampleRate() const = 0;
    virtual unsigned channels() const = 0;
    // Length in frames, -1 when unknown.
    virtual std::int64_t lengthFrames() const = 0;
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
    virtual bool seek(std::int64_t frame) = 0;
};

} // namespace sound
