#pragma once

// A Decoder over the C callbacks of DecoderBridge.h (the WMA add-on's decoder). It owns the
// context and closes it when destroyed.

#include "sound/Decoder.h"
#include "sound/DecoderBridge.h"

namespace sound {

class BridgedDecoder final : public Decoder {
public:
    explicit BridgedDecoder(const OrvaneSoundDecoder& callbacks) : m_callbacks(callbacks) {}
    ~BridgedDecoder() override { m_callbacks.close(m_callbacks.context); }
    BridgedDecoder(const BridgedDecoder&) = delete;
    BridgedDecoder& operator=(const BridgedDecoder&) = delete;

    unsigned sampleRate() const override { return m_callbacks.sampleRate; }
    unsigned channels() const override { return m_callbacks.channels; }
    std::int64_t lengthFrames() const override { return m_callbacks.lengthFrames; }
    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        return m_callbacks.read(m_callbacks.context, out, frames);
    }
    bool seek(std::int64_t frame) override { return m_callbacks.seek(m_callbacks.context, frame) != 0; }

private:
    OrvaneSoundDecoder m_callbacks;
};

} // namespace sound
