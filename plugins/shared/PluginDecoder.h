#pragma once

// PluginDecoder: one audio file decoded to interleaved 16-bit PCM, the shape every decoder
// plug-in gives to DecoderPlugin. One decoder is used by one thread at a time.
//
//   auto decoder = makeDecoder();
//   if (decoder->open(path)) while (decoder->read(block) && !block.empty()) write(block);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PluginDecoder {
public:
    struct Format {
        int sampleRate = 0;
        int channels = 0;               // 1 or 2
        std::int64_t totalFrames = -1;  // -1 when unknown
    };

    virtual ~PluginDecoder() = default;

    // False when the file cannot be read or has a shape the plug-in cannot play; the text of
    // error() then says why.
    virtual bool open(const std::string& path) = 0;
    virtual Format format() const = 0;
    // The title from the file's tags ("Artist - Title", or the title), empty when it has none.
    virtual std::string tagTitle() const = 0;
    // Replaces `block` with the next frames. False at the end of the file or on a decoding
    // error (then error() is set); a true result always brings at least one frame.
    virtual bool read(std::vector<std::int16_t>& block) = 0;
    // The next read starts exactly at `frame`. False when the file cannot seek there.
    virtual bool seek(std::int64_t frame) = 0;
    virtual std::string error() const = 0;
};

using PluginDecoderFactory = std::unique_ptr<PluginDecoder> (*)();
