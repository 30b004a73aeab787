#pragma once

// Ogg Vorbis through libvorbisfile: exact length, seeking by sample. open() returns null when
// the file is not Ogg Vorbis. A chained file keeps the channel count of its first stream; a
// later link with another count ends the stream there.

#include "sound/Decoder.h"

#include <memory>
#include <string>

namespace sound {

class VorbisDecoder final : public Decoder {
public:
    static std::unique_ptr<VorbisDecoder> open(const std::string& path);
    ~VorbisDecoder() override;

    unsigned sampleRate() const override { return m_rate; }
    unsigned channels() const override { return m_channels; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    struct File;
    VorbisDecoder(std::unique_ptr<File> file, unsigned rate, unsigned channels,
                  std::int64_t frames);
    std::unique_ptr<File> m_file;
    unsigned m_rate;
    unsigned m_channels;
    std::int64_t m_frames;
};

} // namespace sound
