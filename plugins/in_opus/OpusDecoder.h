#pragma once

// OpusDecoder: an Ogg Opus file decoded by libopusfile to 48 kHz 16-bit stereo (mono and
// multichannel files are mixed down by libopusfile, the header gain applied); the title from
// its tags. One thread at a time.

#include "plugins/shared/PluginDecoder.h"

struct OggOpusFile;

class OpusDecoder final : public PluginDecoder {
public:
    OpusDecoder() = default;
    ~OpusDecoder() override;
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    bool open(const std::string& path) override;
    Format format() const override { return m_format; }
    std::string tagTitle() const override { return m_title; }
    bool read(std::vector<std::int16_t>& block) override;
    bool seek(std::int64_t frame) override;
    std::string error() const override { return m_error; }

private:
    OggOpusFile* m_file = nullptr;
    Format m_format;
    std::string m_title;
    std::string m_error;
    bool m_failed = false;  // the file failed; only a seek clears it
    std::vector<float> m_floats;  // the block as decoded, before its conversion to 16 bits
};

std::unique_ptr<PluginDecoder> makeOpusDecoder();
