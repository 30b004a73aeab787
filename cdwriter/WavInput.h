#pragma once

// WavInput: a PCM file read through the shared audio file reader (libsndfile), with its
// title and artist strings. Contract as PcmInput.

#include "audiofile/AudioFileReader.h"
#include "cdwriter/PcmInput.h"

namespace cdwriter {

class WavInput : public PcmInput {
public:
    bool open(const QString& path);

    int sampleRate() const override { return m_reader.sampleRate(); }
    int channels() const override { return m_reader.channels(); }
    std::int64_t frames() const override { return m_reader.frames(); }
    bool nativeInt16() const override { return m_reader.isCdAudio(); }
    QString title() const override { return m_title; }
    QString performer() const override { return m_performer; }
    std::int64_t readInt16(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t readFloat(float* interleaved, std::int64_t frames) override;
    const QString& errorString() const override { return m_error; }

private:
    audiofile::AudioFileReader m_reader;
    QString m_title;
    QString m_performer;
    QString m_error;
};

} // namespace cdwriter
