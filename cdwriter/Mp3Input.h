#pragma once

// Mp3Input: an MPEG audio layer III file decoded with libmpg123, as PcmInput.
//
// - The length is exact: the file is scanned once at open, and the encoder delay and padding
//   the LAME/Xing info frame declares are removed (gapless decoding), so frames() equals what
//   `mpg123 -w` writes for the same file.
// - Refused: files without layer III frames, with no sound, and files cut short of the frame
//   count their info frame declares.
// - Title and performer come from the ID3v2 tag, else the ID3v1 tag.
// - One thread at a time.

#include "cdwriter/PcmInput.h"

#include <vector>

namespace cdwriter {

class Mp3Input : public PcmInput {
public:
    Mp3Input();
    ~Mp3Input() override;
    Mp3Input(const Mp3Input&) = delete;
    Mp3Input& operator=(const Mp3Input&) = delete;

    // `knownFrames` >= 0: the length measured earlier; the scan is skipped (see openPcmInput).
    bool open(const QString& path, std::int64_t knownFrames = -1);

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    std::int64_t frames() const override { return m_frames; }
    bool nativeInt16() const override { return true; }
    QString title() const override { return m_title; }
    QString performer() const override { return m_performer; }
    std::int64_t readInt16(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t readFloat(float* interleaved, std::int64_t frames) override;
    const QString& errorString() const override { return m_error; }

private:
    void readTags();

    void* m_handle = nullptr;   // mpg123_handle*
    int m_rate = 0;
    int m_channels = 0;
    std::int64_t m_frames = 0;
    QString m_title;
    QString m_performer;
    QString m_error;
    std::vector<std::int16_t> m_scratch;
};

} // namespace cdwriter
