#pragma once

// Helpers for the recording layer tests: an image recorder folder of their own, audio files
// made on the spot, the control's events as one readable sequence, and images read back
// through the CD layer.

#include "cdwriter/TCDWriterXP.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace cdwritertest {

// ORVANE_IMAGE_RECORDER_DIR points at a fresh folder (or at `value`) while the object lives.
class ImageRecorderDir {
public:
    ImageRecorderDir();
    explicit ImageRecorderDir(const QString& value);
    ~ImageRecorderDir();
    ImageRecorderDir(const ImageRecorderDir&) = delete;
    ImageRecorderDir& operator=(const ImageRecorderDir&) = delete;

    QString path() const { return m_value; }
    // Files in the folder, sorted.
    QStringList files() const;

private:
    QTemporaryDir m_dir;
    QString m_value;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Writes a WAV file of interleaved samples given at full 32-bit scale; `subtype` is a
// libsndfile PCM subtype (SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, ...).
void writeWav(const QString& path, int rate, int channels, int subtype, const std::vector<std::int32_t>& samples);

// Interleaved 16-bit stereo samples (left, right) of a recognisable pattern: every sample
// differs from its neighbours, so a shift or a swap shows.
std::vector<std::int16_t> patternStereo(std::int64_t frames, int seed);
std::vector<std::int32_t> widen(const std::vector<std::int16_t>& samples);

// Encodes a WAV to MP3 with the lame tool (an info frame with delay and padding included).
void encodeMp3(const QString& wav, const QString& mp3, const QStringList& extra = {});
// What `mpg123 -w` decodes from the file, as interleaved 16-bit samples.
std::vector<std::int16_t> mpg123Decode(const QString& mp3, int* channels = nullptr, int* rate = nullptr);

// Every event of the control as text, in arrival order ("TrackWriteStart 1 76"), while the
// log lives.
class EventLog {
public:
    explicit EventLog(cdwriter::TCDWriterXP& control);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    QStringList events;

private:
    QList<QMetaObject::Connection> m_connections;
};

// One track of an image read back through the CD layer's DiscSource.
struct ReadTrack {
    std::uint32_t start = 0;
    std::uint32_t blocks = 0;
    std::vector<std::int16_t> samples;  // interleaved stereo, whole blocks
};
// Reads every track of the cue image; fails the test when the CD layer refuses it.
std::vector<ReadTrack> readImage(const QString& cuePath);

} // namespace cdwritertest
