/*
 * Gives the writer tests their sources, their view of a run and their read-back of its result.
 * Sources are made by filling a seeded pseudo-random 16-bit pattern, widening it to 32-bit and
 * writing it as WAV, and where needed encoding that with the lame tool. A run is observed through
 * EventLog, which turns each writer signal into a text line. Its image is read back per track
 * through the CD layer, so samples can be compared with the pattern. ImageRecorderDir sets the
 * image-folder variable for its own lifetime and restores the previous state afterwards.
 */
#include "WriterFixture.h"

#include "cdaudio/DiscSource.h"
#include "support/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sndfile.h>

namespace cdwritertest {

namespace {
const char* const kDirVariable = "ORVANE_IMAGE_RECORDER_DIR";
}

ImageRecorderDir::ImageRecorderDir() : ImageRecorderDir(QString()) {}

// With no value given, the folder named images inside m_dir is used. Whether the variable was set
// is recorded apart from its value, so the destructor can unset a variable that was absent instead
// of setting it to what qgetenv returned.
ImageRecorderDir::ImageRecorderDir(const QString& value)
    : m_value(value.isEmpty() ? m_dir.filePath(QStringLiteral("images")) : value),
      m_previous(qgetenv(kDirVariable)),
      m_hadPrevious(qEnvironmentVariableIsSet(kDirVariable))
{
    qputenv(kDirVariable, m_value.toUtf8());
}

ImageRecorderDir::~ImageRecorderDir()
{
    if (m_hadPrevious)
        qputenv(kDirVariable, m_previous);
    else
        qunsetenv(kDirVariable);
}

// Regular files only, sorted by name; hidden ones are included so the dot-named temporaries show.
QStringList ImageRecorderDir::files() const
{
    return QDir(m_value).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// samples are interleaved 32-bit values that libsndfile scales to the subtype, so with PCM_16 a
// value from widen is written as its original 16-bit sample. The test fails unless every sample is
// written.
void writeWav(const QString& path, int rate, int channels, int subtype, const std::vector<std::int32_t>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_write_int(file, samples.data(), sf_count_t(samples.size())), sf_count_t(samples.size()));
    sf_close(file);
}

std::vector<std::int16_t> patternStereo(std::int64_t frames, int seed)
{
    std::vector<std::int16_t> samples(std::size_t(frames * 2));
    // A linear congruential generator seeded from seed, keeping the upper 16 bits of each state,
    // so equal frames and seed always give equal samples.
    std::uint32_t state = 0x9e3779b9u * std::uint32_t(seed + 1);
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = std::int16_t(state >> 16);
        if (sample == 0)
            sample = 1;  // never silence, so the padding after the track is told apart
    }
    return samples;
}

std::vector<std::int32_t> widen(const std::vector<std::int16_t>& samples)
{
    std::vector<std::int32_t> wide(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        wide[i] = std::int32_t(samples[i]) * 65536;
    return wide;
}

// Runs lame quietly with extra options placed before the input and output paths; a non-zero exit
// fails the test and shows lame's error output.
void encodeMp3(const QString& wav, const QString& mp3, const QStringList& extra)
{
    const testsupport::ToolRun run =
        testsupport::runTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + extra + QStringList{wav, mp3});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// Decodes to a WAV beside the MP3, reads it whole as 16-bit samples and removes it. channels and
// rate are filled only when given.
std::vector<std::int16_t> mpg123Decode(const QString& mp3, int* channels, int* rate)
{
    const QString wav = mp3 + QStringLiteral(".decoded.wav");
    const testsupport::ToolRun run =
        testsupport::runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), wav, mp3});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(wav).constData(), SFM_READ, &info);
    if (!file) {
        ADD_FAILURE() << "mpg123 wrote no WAV";
        return {};
    }
    // frames × channels interleaved values: 44100 stereo frames give 88200.
    std::vector<std::int16_t> samples(std::size_t(info.frames * info.channels));
    sf_read_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    QFile::remove(wav);
    if (channels)
        *channels = info.channels;
    if (rate)
        *rate = info.samplerate;
    return samples;
}

// Every connection is kept so the destructor can cut them all. Each signal becomes one line with
// its arguments in order. The exceptions are TrackWriteStatus, whose third argument is dropped,
// and a file error, which keeps only the file name so expected lists do not depend on the source
// folder.
EventLog::EventLog(cdwriter::TCDWriterXP& c)
{
    using W = cdwriter::TCDWriterXP;
    auto add = [this](QString text) { events << text; };
    m_connections << QObject::connect(&c, &W::OnPreparingToWrite, [add] { add(QStringLiteral("PreparingToWrite")); });
    m_connections << QObject::connect(&c, &W::OnCachingTrack,
                     [add](int t, int b) { add(QStringLiteral("CachingTrack %1 %2").arg(t).arg(b)); });
    m_connections << QObject::connect(&c, &W::OnCachingTrackStatus,
                     [add](int b) { add(QStringLiteral("CachingTrackStatus %1").arg(b)); });
    m_connections << QObject::connect(&c, &W::OnTrackWriteStart,
                     [add](int t, int b) { add(QStringLiteral("TrackWriteStart %1 %2").arg(t).arg(b)); });
    m_connections << QObject::connect(&c, &W::OnTrackWriteStatus, [add](int t, int b, int) {
        add(QStringLiteral("TrackWriteStatus %1 %2").arg(t).arg(b));
    });
    m_connections << QObject::connect(&c, &W::OnClosingTrack, [add](int t) { add(QStringLiteral("ClosingTrack %1").arg(t)); });
    m_connections << QObject::connect(&c, &W::OnClosingDisc, [add] { add(QStringLiteral("ClosingDisc")); });
    m_connections << QObject::connect(&c, &W::OnTrackFileError, [add](int e, const QString& f) {
        add(QStringLiteral("TrackFileError %1 %2").arg(e).arg(QFileInfo(f).fileName()));
    });
    m_connections << QObject::connect(&c, &W::OnWriteError,
                     [add](int w, int d) { add(QStringLiteral("WriteError %1 %2").arg(w).arg(d)); });
    m_connections << QObject::connect(&c, &W::OnWritingComplete, [add] { add(QStringLiteral("WritingComplete")); });
    m_connections << QObject::connect(&c, &W::OnWritingCancelled, [add] { add(QStringLiteral("WritingCancelled")); });
    m_connections << QObject::connect(&c, &W::OnErasingDisc, [add] { add(QStringLiteral("ErasingDisc")); });
    m_connections << QObject::connect(&c, &W::OnEraseComplete, [add] { add(QStringLiteral("EraseComplete")); });
}

// The lambdas append to this log's events, and the writer outlives the log in the tests, so they
// are cut here before the log is gone.
EventLog::~EventLog()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

// Opens the cue sheet through the CD layer, reads its table of contents and reads each track's
// whole extent of audio. A refusal at either of the first two steps adds a failure and returns no
// tracks.
std::vector<ReadTrack> readImage(const QString& cuePath)
{
    std::string error;
    std::unique_ptr<cdaudio::DiscSource> disc = cdaudio::openDiscImage(cuePath.toStdString(), &error);
    if (!disc) {
        ADD_FAILURE() << "the CD layer refuses the image: " << error;
        return {};
    }
    cdaudio::DiscLayout layout;
    if (!disc->readLayout(layout)) {
        ADD_FAILURE() << "no table of contents";
        return {};
    }
    std::vector<ReadTrack> tracks;
    for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
        ReadTrack track;
        track.start = layout.tracks[i].start;
        // A track runs to the next track's start, and the last one to the lead-out: starts 0 and
        // 76 with a lead-out of 77 give 76 and 1 blocks.
        const std::uint32_t end = i + 1 < layout.tracks.size() ? layout.tracks[i + 1].start : layout.leadOut;
        track.blocks = end - track.start;
        // A 2352-byte block holds 1176 16-bit values.
        track.samples.resize(std::size_t(track.blocks) * 1176);
        EXPECT_EQ(disc->readAudio(track.start, track.blocks, reinterpret_cast<std::uint8_t*>(track.samples.data())),
                  track.blocks);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

} // namespace cdwritertest
