// An audio compilation written to the image recorder and read back through the CD layer.

#include "WriterFixture.h"

#include "cdwriter/ImageRecorder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

using namespace cdwritertest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine of `amplitude` (full scale 1.0) at `hz`, sample n at rate `rate`.
double sine(double amplitude, double hz, std::int64_t n, int rate)
{
    return amplitude * std::sin(2 * kPi * hz * double(n) / rate);
}

// Checks that `got` starts with `want` and holds silence after it.
void expectSamplesThenSilence(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& want,
                              const char* what)
{
    ASSERT_GE(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << what << " differs at sample " << i;
    for (std::size_t i = want.size(); i < got.size(); ++i)
        ASSERT_EQ(got[i], 0) << what << " is not silent after its end, sample " << i;
}

} // namespace

TEST(AudioImage, CompilationOfMixedFilesReadsBackThroughTheCdLayer)
{
    QTemporaryDir sources;
    ImageRecorderDir images;
    const QString oneSample = sources.filePath(QStringLiteral("one sample.wav"));
    const QString oddLength = sources.filePath(QStringLiteral("odd length.wav"));
    const QString mono48k = sources.filePath(QStringLiteral("mono 48k 24-bit.wav"));
    const QString mp3Source = sources.filePath(QStringLiteral("mp3 source.wav"));
    const QString mp3 = sources.filePath(QStringLiteral("song.mp3"));

    const std::vector<std::int16_t> oneSamplePcm = patternStereo(1, 1);
    const std::vector<std::int16_t> oddLengthPcm = patternStereo(588 * 75 + 1, 2);
    writeWav(oneSample, 44100, 2, SF_FORMAT_PCM_16, widen(oneSamplePcm));
    writeWav(oddLength, 44100, 2, SF_FORMAT_PCM_16, widen(oddLengthPcm));
    std::vector<std::int32_t> mono(48000);
    for (std::size_t n = 0; n < mono.size(); ++n)
        mono[n] = std::int32_t(std::lround(sine(0.5, 997, std::int64_t(n), 48000) * 8388608.0)) * 256;
    writeWav(mono48k, 48000, 1, SF_FORMAT_PCM_24, mono);
    std::vector<std::int32_t> tone(44100 * 2 * 2);
    for (std::size_t n = 0; n < tone.size(); ++n)
        tone[n] = std::int32_t(sine(0.3, n % 2 ? 440 : 660, std::int64_t(n / 2), 44100) * 2147483647.0);
    writeWav(mp3Source, 44100, 2, SF_FORMAT_PCM_16, tone);
    encodeMp3(mp3Source, mp3);
    // And an MP3 at another rate and channel count, which goes through the resampler.
    const QString mp3Mono = sources.filePath(QStringLiteral("mono 22k.mp3"));
    encodeMp3(mp3Source, mp3Mono, {QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("--resample"),
                                   QStringLiteral("22.05")});

    cdwriter::TCDWriterXP writer;
    ASSERT_EQ(writer.GetDeviceCount(), 1);
    ASSERT_TRUE(writer.SetActiveDevice(0));
    for (const QString& path : {oneSample, oddLength, mono48k, mp3, mp3Mono})
        ASSERT_TRUE(writer.InsertAudioTrack(path, writer.GetAudioTrackCount() + 1)) << path.toStdString();

    const std::vector<std::int16_t> mp3Pcm = mpg123Decode(mp3);
    const int mp3Blocks = int((mp3Pcm.size() / 2 + 587) / 588);
    int monoRate = 0;
    const std::vector<std::int16_t> monoPcm = mpg123Decode(mp3Mono, nullptr, &monoRate);
    ASSERT_EQ(monoRate, 22050);
    const std::size_t monoFrames = monoPcm.size() * 2;  // twice the rate, mono
    const int monoBlocks = int((monoFrames + 587) / 588);
    QList<int> sizes;
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnEnumAudioTrack,
                     [&](const QString&, int, int blocks, qint64 bytes, int) {
                         sizes << blocks;
                         EXPECT_EQ(bytes, qint64(blocks) * 2352);
                     });
    writer.EnumAudioTracks();
    EXPECT_EQ(sizes, (QList<int>{1, 76, 75, mp3Blocks, monoBlocks}));
    const int total = 1 + 76 + 75 + mp3Blocks + monoBlocks;
    EXPECT_EQ(writer.GetAudioTracksSize(), total);

    EventLog log(writer);
    ASSERT_TRUE(writer.WriteDisc());
    writer.WaitUntilIdle();
    ASSERT_EQ(log.events.last(), QStringLiteral("WritingComplete")) << log.events.join(", ").toStdString();

    const QStringList files = images.files();
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    ASSERT_TRUE(files[0].endsWith(QLatin1String(".bin")) && files[1].endsWith(QLatin1String(".cue")));
    EXPECT_EQ(QFileInfo(QDir(images.path()).filePath(files[0])).size(), qint64(total) * 2352);

    const std::vector<ReadTrack> tracks = readImage(QDir(images.path()).filePath(files[1]));
    ASSERT_EQ(tracks.size(), 5u);
    EXPECT_EQ(tracks[0].blocks, 1u);
    EXPECT_EQ(tracks[1].blocks, 76u);
    EXPECT_EQ(tracks[2].blocks, 75u);
    EXPECT_EQ(tracks[3].blocks, std::uint32_t(mp3Blocks));
    EXPECT_EQ(tracks[4].blocks, std::uint32_t(monoBlocks));
    expectSamplesThenSilence(tracks[0].samples, oneSamplePcm, "the one-sample WAV");
    expectSamplesThenSilence(tracks[1].samples, oddLengthPcm, "the odd-length WAV");
    expectSamplesThenSilence(tracks[3].samples, mp3Pcm, "the MP3");
    // The resampled MP3: both sides alike, sound where the decoder has sound.
    const std::vector<std::int16_t>& monoTrack = tracks[4].samples;
    int loud = 0;
    for (std::size_t n = 0; n < monoFrames; ++n) {
        ASSERT_EQ(monoTrack[2 * n], monoTrack[2 * n + 1]) << "frame " << n;
        loud += std::abs(monoTrack[2 * n]) > 1000;
    }
    EXPECT_GT(loud, int(monoFrames / 4));

    // The resampled tone against the ideal tone at 44,100 Hz: within two steps of 16 bits
    // (a good resampler leaves little beyond the final rounding), both channels alike. The first and last few milliseconds are
    // left out, where the filter meets the tone's abrupt start and end.
    const std::vector<std::int16_t>& converted = tracks[2].samples;
    double worst = 0;
    for (std::int64_t n = 200; n < 44100 - 200; ++n) {
        const double ideal = sine(0.5, 997, n, 44100) * 32768.0;
        ASSERT_EQ(converted[std::size_t(2 * n)], converted[std::size_t(2 * n + 1)]) << "frame " << n;
        worst = std::max(worst, std::abs(converted[std::size_t(2 * n)] - ideal));
    }
    EXPECT_LT(worst, 2.0);
    for (std::size_t i = 44100 * 2; i < converted.size(); ++i)
        ASSERT_EQ(converted[i], 0) << "sample " << i;
}
