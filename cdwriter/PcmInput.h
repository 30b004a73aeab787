#pragma once

// PcmInput: an audio file the recording control takes, decoded by a reader of decoders/: PCM
// files through libsndfile (WAV in any layout, AIFF, AU, FLAC...) and MPEG layer III through
// libmpg123 (gapless, exact length). Files are told apart by their contents, not their names.
//
// - openPcmInput() refuses broken, truncated, empty or non-audio files with a text for the
//   user: PCM without a sample size (A-law, ADPCM...), WAV files whose data chunk runs past the
//   file's end, MP3 files without layer III frames, cut well short of the length their info
//   frame declares, or holding no sound.
// - More than two channels are folded to stereo (decoders/StereoReader.h: ITU downmix, scaled
//   down only when it would clip); channels() is then 2.
// - frames() is the exact length in the input's own rate, known after open.
// - One thread at a time; an input may be opened on one thread and read on another.
//
//   QString why;
//   auto in = cdwriter::openPcmInput(path, &why);
//   if (!in) return refuse(why);

#include "decoders/AudioReader.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace cdwriter {

class PcmInput {
public:
    explicit PcmInput(std::unique_ptr<decoders::AudioReader> reader);

    int sampleRate() const { return int(m_reader->sampleRate()); }
    int channels() const { return int(m_reader->channels()); }
    std::int64_t frames() const { return m_reader->lengthFrames(); }
    bool isMp3() const { return m_reader->kind() == decoders::ReaderKind::Mpeg; }
    // True when readInt16 gives the file's samples without any conversion, so CD audio passes
    // through bit-exact.
    bool nativeInt16() const;
    QString title() const { return m_title; }
    QString performer() const { return m_performer; }

    // Read up to `frames` interleaved frames; frames read, 0 at the end, -1 on a failure.
    std::int64_t readInt16(std::int16_t* interleaved, std::int64_t frames);
    // Samples in -1.0 .. 1.0 (full scale of a 16-bit sample is 32,768).
    std::int64_t readFloat(float* interleaved, std::int64_t frames);
    const QString& errorString() const { return m_error; }

private:
    std::int64_t finishRead(std::int64_t got);

    std::unique_ptr<decoders::AudioReader> m_reader;
    QString m_title;
    QString m_performer;
    QString m_error;
};

// Opens `path` as PCM or MP3 by its contents (an MP3 is recognised by its frames, not by its
// name). Null, with the reason in `error`, when neither decoder takes it. `knownFrames`, when
// not negative, is the length measured earlier of the unchanged file: an MP3 is then not
// scanned again (a file that changed after all fails while it is read).
std::unique_ptr<PcmInput> openPcmInput(const QString& path, QString* error, std::int64_t knownFrames = -1);

} // namespace cdwriter
