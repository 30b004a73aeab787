#pragma once

// A stream whose PCM comes from the caller's reader callback (BASS_StreamCreate). 8-bit
// unsigned samples are widened to 16-bit. A short answer, or one with the end flag, ends the
// stream after the bytes it delivered; playing it again asks the reader again. Seeking is not
// possible. read() runs on the mixing thread and may block as long as the reader does.

#include "sound/Bass.h"
#include "sound/Decoder.h"

#include <vector>

namespace sound {

class UserStreamDecoder final : public Decoder {
public:
    UserStreamDecoder(unsigned rate, unsigned channels, bool eightBit, STREAMPROC* proc,
                      void* user);
    void setHandle(HSTREAM handle) { m_handle = handle; }

    unsigned sampleRate() const override { return m_rate; }
    unsigned channels() const override { return m_channels; }
    std::int64_t lengthFrames() const override { return -1; }
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t) override { return false; }
    // Called when the stream is played again after it ended.
    void rearm() { m_ended = false; }

private:
    unsigned m_rate;
    unsigned m_channels;
    bool m_eightBit;
    STREAMPROC* m_proc;
    void* m_user;
    HSTREAM m_handle = 0;
    bool m_ended = false;
    std::vector<unsigned char> m_bytes;
};

} // namespace sound
