#pragma once

// WAV and the other PCM containers libsndfile reads (not its MPEG or Ogg support: those go to
// their own decoders). open() returns null when libsndfile does not take the file.

#include "sound/Decoder.h"

#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace sound {

class SndfileDecoder final : public Decoder {
public:
    static std::unique_ptr<SndfileDecoder> open(const std::string& path);
    ~SndfileDecoder() override;

    unsigned sampleRate() const override { return m_rate; }
    unsigned channels() const override { return m_channels; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    SndfileDecoder(SNDFILE* file, unsigned rate, unsigned channels, std::int64_t frames);
    SNDFILE* m_file;
    unsigned m_rate;
    unsigned m_channels;
    std::int64_t m_frames;
};

} // namespace sound
