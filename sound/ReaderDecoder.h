#pragma once

// ReaderDecoder: a file reader of decoders/ as the 16-bit Decoder a channel plays. The reader
// decides the samples (rounded where the file holds more than 16 bits); a failure while
// reading ends the stream there, as a broken file does. Contract as Decoder. Header-only, so
// libbasswma.so (which reaches the core only through libbass.so's exports) can use it too.

#include "decoders/AudioReader.h"
#include "sound/Decoder.h"

#include <memory>

namespace sound {

class ReaderDecoder final : public Decoder {
public:
    explicit ReaderDecoder(std::unique_ptr<decoders::AudioReader> reader) : m_reader(std::move(reader)) {}

    unsigned sampleRate() const override { return m_reader->sampleRate(); }
    unsigned channels() const override { return m_reader->channels(); }
    std::int64_t lengthFrames() const override { return m_reader->lengthFrames(); }
    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::int64_t got = m_reader->read(out, std::int64_t(frames));
        return got > 0 ? std::size_t(got) : 0;
    }
    bool seek(std::int64_t frame) override { return m_reader->seek(frame); }
    const decoders::AudioReader& reader() const { return *m_reader; }

private:
    std::unique_ptr<decoders::AudioReader> m_reader;
};

} // namespace sound
