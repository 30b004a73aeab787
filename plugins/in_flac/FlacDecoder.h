#pragma once

// FlacDecoder: a FLAC file decoded by libFLAC to 16-bit PCM (wider samples are rounded,
// narrower ones are scaled up), mono or stereo; files of three to eight channels are
// mixed down to stereo. The title comes from its Vorbis comments. One thread at a time.

#include "plugins/shared/PluginDecoder.h"

#include <FLAC/stream_decoder.h>

class FlacDecoder final : public PluginDecoder {
public:
    FlacDecoder();
    ~FlacDecoder() override;
    FlacDecoder(const FlacDecoder&) = delete;
    FlacDecoder& operator=(const FlacDecoder&) = delete;

    bool open(const std::string& path) override;
    Format format() const override { return m_format; }
    std::string tagTitle() const override;
    bool read(std::vector<std::int16_t>& block) override;
    bool seek(std::int64_t frame) override;
    std::string error() const override { return m_error; }

private:
    static FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* self);
    static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self);
    static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self);

    FLAC__StreamDecoder* m_decoder;
    Format m_format;
    unsigned m_bitsPerSample = 0;
    unsigned m_sourceChannels = 0;
    std::string m_artist;
    std::string m_title;
    std::vector<std::int16_t> m_pending;  // what the last decoding step delivered
    bool m_failed = false;
    std::string m_error;
};

std::unique_ptr<PluginDecoder> makeFlacDecoder();
