#pragma once

// CdAudioStream: any PcmInput as CD audio (44,100 Hz, 16-bit, stereo), read in whole blocks.
//
// - CD audio input (16-bit stereo 44,100 Hz read natively) passes through bit-exact.
// - Other rates are resampled with libsoxr (high quality); mono is copied to both channels
//   (PcmInput has already folded more channels to stereo); widths other than 16 bits are
//   rounded to the nearest 16-bit value and clipped.
// - frames() is fixed before any read: the input's length at 44,100 Hz, rounded to the nearest
//   frame. The stream delivers exactly that many frames and then silence to the end of the
//   last block, so blocks() = frames() rounded up to whole blocks.
// - A read failure of the input makes readBlocks() answer false (errorString() says why), as
//   does an input accepts() refuses.
// - Memory stays bounded: a few thousand frames are held at any time.
// - One thread at a time.

#include "cdwriter/PcmInput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cdwriter {

constexpr int kCdFramesPerBlock = 588;
constexpr int kCdBlockBytes = 2352;
constexpr int kCdSampleRate = 44100;

class CdAudioStream {
public:
    explicit CdAudioStream(std::unique_ptr<PcmInput> input);
    ~CdAudioStream();
    CdAudioStream(const CdAudioStream&) = delete;
    CdAudioStream& operator=(const CdAudioStream&) = delete;

    // The converted length of `input` in CD frames, as the stream will deliver it.
    static std::int64_t convertedFrames(const PcmInput& input);
    // False for inputs no disc could hold or the resampler cannot take: rates outside
    // 1,000 .. 768,000 Hz, no channels, more than a day of sound.
    static bool accepts(const PcmInput& input);

    std::int64_t frames() const { return m_frames; }
    int blocks() const { return int((m_frames + kCdFramesPerBlock - 1) / kCdFramesPerBlock); }
    bool passesThrough() const { return m_passThrough; }
    const PcmInput& input() const { return *m_input; }

    // Fills `count` blocks (count × 2,352 bytes of 16-bit little-endian stereo).
    bool readBlocks(std::uint8_t* bytes, int count);
    const QString& errorString() const { return m_error; }

private:
    // Appends converted frames to m_pending; false on an input failure. Sets m_inputEnded.
    bool convertMore();
    bool failShort();
    void appendStereo(const float* stereo, std::int64_t frames);

    std::unique_ptr<PcmInput> m_input;
    std::int64_t m_frames = 0;
    std::int64_t m_delivered = 0;
    std::int64_t m_inputRead = 0;
    bool m_passThrough = false;
    bool m_inputEnded = false;
    void* m_resampler = nullptr;            // soxr_t, only when the rate differs
    std::vector<std::int16_t> m_pending;    // converted stereo frames not yet delivered
    std::size_t m_pendingStart = 0;         // in samples
    std::vector<float> m_inputBuffer;
    std::vector<float> m_stereo;
    std::vector<float> m_resampled;
    QString m_error;
};

} // namespace cdwriter
