#pragma once

// PcmInput: a decoded audio file as the converter reads it, whatever its format. The
// implementations are the WAV/PCM input over libsndfile and the MP3 decoder over libmpg123.
//
// - open() refuses broken, truncated, empty or non-audio files with a text in errorString().
// - frames() is the exact length in the input's own rate, known after open().
// - One thread at a time; an input may be opened on one thread and read on another.

#include <QString>

#include <cstdint>
#include <memory>

namespace cdwriter {

class PcmInput {
public:
    virtual ~PcmInput() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual std::int64_t frames() const = 0;
    // True when readInt16 gives the file's samples without any conversion, so CD audio passes
    // through bit-exact.
    virtual bool nativeInt16() const = 0;
    virtual QString title() const = 0;
    virtual QString performer() const = 0;

    // Read up to `frames` interleaved frames; frames read, 0 at the end, -1 on a failure.
    virtual std::int64_t readInt16(std::int16_t* interleaved, std::int64_t frames) = 0;
    // Samples in -1.0 .. 1.0 (full scale of a 16-bit sample is 32,768).
    virtual std::int64_t readFloat(float* interleaved, std::int64_t frames) = 0;
    virtual const QString& errorString() const = 0;
};

// Opens `path` as WAV/PCM or MP3 by its contents (an MP3 is recognised by its frames, not by
// its name). Null, with the reason in `error`, when neither decoder takes it. `knownFrames`,
// when not negative, is the length measured earlier of the unchanged file: an MP3 is then not
// scanned again (a file that changed after all fails while it is read).
std::unique_ptr<PcmInput> openPcmInput(const QString& path, QString* error, std::int64_t knownFrames = -1);

} // namespace cdwriter
