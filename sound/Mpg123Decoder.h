#pragma once

// MPEG audio layers 1-3 through libmpg123: gapless (encoder delay and padding removed when the
// file says so), exact length from a scan of the whole file at open, seeking by sample.
// open() returns null when no MPEG frame is found, or when the file plainly is another
// container (RIFF, Ogg, FLAC, ASF), whose bytes could otherwise pass for a frame header.

#include "sound/Decoder.h"

#include <memory>
#include <string>

typedef struct mpg123_handle_struct mpg123_handle;

namespace sound {

class Mpg123Decoder final : public Decoder {
public:
    static std::unique_ptr<Mpg123Decoder> open(const std::string& path);
    ~Mpg123Decoder() override;

    unsigned sampleRate() const override { return m_rate; }
    unsigned channels() const override { return m_channels; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    Mpg123Decoder(mpg123_handle* handle, unsigned rate, unsigned channels, std::int64_t frames);
    mpg123_handle* m_handle;
    unsigned m_rate;
    unsigned m_channels;
    std::int64_t m_frames;
};

} // namespace sound
