// What the control accepts as an audio track, and how each input becomes CD audio.

#include "WriterFixture.h"

#include "cdwriter/CdAudioStream.h"
#include "cdwriter/Compilation.h"
#include "decoders/SndfileReader.h"
#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

using namespace cdwritertest;

namespace {

// The first `frames` CD frames of `path` as the control would write them.
std::vector<std::int16_t> convert(const QString& path, std::int64_t* totalFrames = nullptr)
{
    // If the file cannot be opened, the current test is marked failed with the opener's error
    // text, and an empty vector comes back, so the callers' size assertions stop.
    QString error;
    std::unique_ptr<cdwriter::PcmInput> input = cdwriter::openPcmInput(path, &error);
    if (!input) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    cdwriter::CdAudioStream stream(std::move(input));
    if (totalFrames)
        *totalFrames = stream.frames();
    // Each 2352-byte block holds 588 stereo frames, which is 1176 16-bit samples. The whole padded
    // stream is read into the buffer as raw bytes.
    std::vector<std::int16_t> samples(std::size_t(stream.blocks()) * 1176);
    EXPECT_TRUE(stream.readBlocks(reinterpret_cast<std::uint8_t*>(samples.data()), stream.blocks()));
    return samples;
}

} // namespace

TEST(Input, AcceptsPcmAndMp3AndRefusesEverythingElse)
{
    QTemporaryDir dir;
    ImageRecorderDir images;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // The same stereo pattern, 88200 values, is written in every WAV. At 6 channels it makes 14700
    // frames, and at 8-bit it is reduced to that width.
    const std::vector<std::int32_t> tone = widen(patternStereo(44100, 4));
    writeWav(path("cd.wav"), 44100, 2, SF_FORMAT_PCM_16, tone);
    writeWav(path("8bit.wav"), 22050, 2, SF_FORMAT_PCM_U8, tone);
    writeWav(path("float.wav"), 96000, 2, SF_FORMAT_FLOAT, tone);
    writeWav(path("six.wav"), 48000, 6, SF_FORMAT_PCM_24, tone);
    writeWav(path("empty.wav"), 44100, 2, SF_FORMAT_PCM_16, {});
    encodeMp3(path("cd.wav"), path("stereo.mp3"));
    encodeMp3(path("cd.wav"), path("mono 22k.mp3"), {QStringLiteral("-m"), QStringLiteral("m"),
                                                      QStringLiteral("--resample"), QStringLiteral("22.05")});
    // Cut MP3: the first half of a file whose info frame declares the whole.
    QFile whole(path("stereo.mp3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    testsupport::writeFile(path("cut.mp3"), whole.read(whole.size() / 2));
    testsupport::writeFile(path("text.mp3"), QByteArray("This is not sound at all.\n").repeated(200));
    // noise.wav is arbitrary bytes under a .wav name, with no valid header.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + (i >> 3) * 104729) & 0xff);
    testsupport::writeFile(path("noise.wav"), noise);
    testsupport::writeFile(path("nothing.mp3"), {});
    // 800 Hz.wav is a well-formed WAV at a rate the control refuses. The check below also requires
    // a reason for the refusal.
    writeWav(path("800 Hz.wav"), 800, 1, SF_FORMAT_PCM_16, widen(patternStereo(400, 7)));
    QFile cdWav(path("cd.wav"));
    ASSERT_TRUE(cdWav.open(QIODevice::ReadOnly));
    // cut.wav loses its last 1000 bytes, so its header claims more data than the file holds.
    testsupport::writeFile(path("cut.wav"), cdWav.read(cdWav.size() - 1000));
    // A WAV under an .mp3 name is expected to be accepted and reported as WAV, so the format
    // follows the file's content, not its extension.
    QFile::copy(path("cd.wav"), path("named like an mp3.mp3"));
    // Less than one CD frame once resampled.
    writeWav(path("blip at 768 kHz.wav"), 768000, 2, SF_FORMAT_PCM_16, widen(patternStereo(8, 3)));

    struct Case {
        const char* file;
        bool accepted;
        int format;
    };
    const std::vector<Case> cases = {
        {"cd.wav", true, cdwriter::TrackFormatWav},
        {"8bit.wav", true, cdwriter::TrackFormatWav},
        {"float.wav", true, cdwriter::TrackFormatWav},
        {"six.wav", true, cdwriter::TrackFormatWav},
        {"stereo.mp3", true, cdwriter::TrackFormatMp3},
        {"mono 22k.mp3", true, cdwriter::TrackFormatMp3},
        {"named like an mp3.mp3", true, cdwriter::TrackFormatWav},
        {"empty.wav", false, 0},
        {"cut.mp3", false, 0},
        {"cut.wav", false, 0},
        {"800 Hz.wav", false, 0},
        {"blip at 768 kHz.wav", false, 0},
        {"text.mp3", false, 0},
        {"noise.wav", false, 0},
        {"nothing.mp3", false, 0},
        {"missing.wav", false, 0},
        {"", false, 0},  // the folder itself
    };
    cdwriter::TCDWriterXP writer;
    for (const Case& c : cases) {
        // Each file is inserted at the end. A refusal must leave the count unchanged, and an
        // acceptance must add exactly one track.
        const int before = writer.GetAudioTrackCount();
        EXPECT_EQ(writer.InsertAudioTrack(path(c.file), before + 1), c.accepted) << c.file;
        EXPECT_EQ(writer.GetAudioTrackCount(), before + (c.accepted ? 1 : 0)) << c.file;
        if (!c.accepted)
            continue;
        int format = -1;
        // The handler keeps only the format of the track at position before + 1, the one just
        // inserted. The connection is dropped right after so that handlers do not pile up across
        // cases.
        auto connection = QObject::connect(&writer, &cdwriter::TCDWriterXP::OnEnumAudioTrack,
                                           [&](const QString&, int f, int, qint64, int n) {
                                               if (n == before + 1)
                                                   format = f;
                                           });
        writer.EnumAudioTracks();
        QObject::disconnect(connection);
        EXPECT_EQ(format, c.format) << c.file;
    }
    // A refusal always says why.
    for (const char* file : {"blip at 768 kHz.wav", "800 Hz.wav", "noise.wav"}) {
        cdwriter::AudioTrackEntry entry;
        QString error;
        // Calling measureAudioTrack directly exposes the error text that the control's insertion
        // does not return.
        EXPECT_FALSE(cdwriter::measureAudioTrack(path(file), &entry, &error)) << file;
        EXPECT_FALSE(error.isEmpty()) << file;
    }
    // Positions run from 1 to count + 1.
    EXPECT_FALSE(writer.InsertAudioTrack(path("cd.wav"), 0));
    EXPECT_FALSE(writer.InsertAudioTrack(path("cd.wav"), writer.GetAudioTrackCount() + 2));
    EXPECT_FALSE(writer.RemoveAudioTrack(0));
    EXPECT_FALSE(writer.RemoveAudioTrack(writer.GetAudioTrackCount() + 1));
}

TEST(Input, ChannelsAndWidthsBecomeCdAudioWithRounding)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int rate;
        int channels;
        int subtype;
        std::vector<std::int32_t> samples;   // as written, full 32-bit scale
        std::vector<std::int16_t> expected;  // the first CD frames, left and right
    };
    // A 24-bit sample sits in the top 24 bits of the 32-bit value, so one 24-bit step is 2^8.
    constexpr std::int32_t k24 = 256;  // one step of a 24-bit sample
    // For 24-bit values, dividing by 256 gives 0x7f → 127/256 = 0.496 → 0, 0x81 → 0.504 → 1, 0x17f
    // → 1.496 → 1, and 0x7fffff → 32767 at the top. For 8-bit values, 1 << 24 is 256 in 16 bits.
    // For quad, 1 + 3/√2 = 3.12 → 3 and 2 + 4/√2 = 4.83 → 5.
    const std::vector<Case> cases = {
        {"mono 16-bit is copied to both sides", 44100, 1, SF_FORMAT_PCM_16,
         {1 << 16, -5 << 16, 32767 << 16}, {1, 1, -5, -5, 32767, 32767}},
        {"24-bit rounds to the nearest step", 44100, 2, SF_FORMAT_PCM_24,
         {0x7f * k24, 0x81 * k24, -0x81 * k24, 0x17f * k24, 0x7fffff * k24, -0x800000 * k24},
         {0, 1, -1, 1, 32767, -32768}},
        {"8-bit widens exactly", 44100, 2, SF_FORMAT_PCM_U8,
         {1 << 24, -(1 << 24), 127 << 24, INT32_MIN}, {256, -256, 32512, -32768}},
        // Quad: 1 + 3 / sqrt 2 and 2 + 4 / sqrt 2.
        {"more channels fold their surrounds in at -3 dB", 44100, 4, SF_FORMAT_PCM_16,
         {1 << 16, 2 << 16, 3 << 16, 4 << 16}, {3, 5}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("input.wav"));
        writeWav(path, c.rate, c.channels, c.subtype, c.samples);
        std::int64_t frames = 0;
        const std::vector<std::int16_t> got = convert(path, &frames);
        // At 44100 Hz the frame count must equal the written samples divided by the channel count,
        // with no rate change.
        EXPECT_EQ(frames, std::int64_t(c.samples.size()) / c.channels) << c.name;
        ASSERT_GE(got.size(), c.expected.size()) << c.name;
        EXPECT_EQ(std::vector<std::int16_t>(got.begin(), got.begin() + std::ptrdiff_t(c.expected.size())), c.expected)
            << c.name;
    }
}

TEST(Input, LengthsAtOtherRatesAndOfMp3FilesAreExact)
{
    QTemporaryDir dir;
    struct Case {
        int rate;
        std::int64_t frames;
        std::int64_t expected;
    };
    // Rounded to the nearest CD frame: 48,000 → 44,100 is 147/160.
    for (const Case& c : std::vector<Case>{{48000, 48000, 44100}, {48000, 1, 1}, {8000, 3, 17}, {96000, 7, 3}}) {
        const QString path = dir.filePath(QStringLiteral("rate.wav"));
        writeWav(path, c.rate, 2, SF_FORMAT_PCM_16, widen(patternStereo(c.frames, 5)));
        std::int64_t frames = 0;
        const std::vector<std::int16_t> got = convert(path, &frames);
        EXPECT_EQ(frames, c.expected) << c.rate << " Hz, " << c.frames;
        // The output is padded to whole blocks. For example, 44100 frames need (44100 + 587) / 588
        // = 75 blocks, and 17 frames need 1 block.
        EXPECT_EQ(got.size(), std::size_t((c.expected + 587) / 588 * 1176));
    }

    // MP3 lengths: encoder delay and padding removed, as mpg123 -w decodes them.
    const QString wav = dir.filePath(QStringLiteral("odd.wav"));
    // An odd frame count, so the trimmed encoder delay and padding must come out exactly.
    writeWav(wav, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(12345, 6)));
    const QString mp3 = dir.filePath(QStringLiteral("odd.mp3"));
    encodeMp3(wav, mp3);
    std::int64_t frames = 0;
    const std::vector<std::int16_t> got = convert(mp3, &frames);
    EXPECT_EQ(frames, 12345);
    const std::vector<std::int16_t> reference = mpg123Decode(mp3);
    ASSERT_EQ(reference.size(), 12345u * 2);
    // Only the first 24690 samples are compared. The rest of got is block padding.
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), got.begin()));
}

// The recorder rounds wide samples exactly as the player does: both read them through the same
// reader and its one conversion.
TEST(Input, WideSamplesAreRoundedAsThePlayerRoundsThem)
{
    QTemporaryDir dir;
    std::vector<std::int32_t> samples;
    for (std::int32_t i = 0; i < 2 * 5000; ++i)
        samples.push_back((i * 7919 % 0xffffff - 0x800000) * 256);
    const QString path = dir.filePath(QStringLiteral("wide.wav"));
    writeWav(path, 44100, 2, SF_FORMAT_PCM_24, samples);
    const std::vector<std::int16_t> burned = convert(path);
    std::string why;
    auto played = decoders::SndfileReader::open(QFile::encodeName(path).toStdString(), why);
    ASSERT_TRUE(played) << why;
    std::vector<std::int16_t> heard(samples.size());
    // The count passed to read is in frames: 5000 stereo frames fill the 10000 samples.
    ASSERT_EQ(played->read(heard.data(), 5000), 5000);
    ASSERT_GE(burned.size(), heard.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), burned.begin()));
    std::int64_t roundedUp = 0;
    for (std::size_t i = 0; i < heard.size(); ++i)
        roundedUp += heard[i] != std::int16_t(samples[i] >> 16);
    EXPECT_GT(roundedUp, 1000) << "truncation would give the same samples";
}

// A 5.1 file on an audio CD keeps its centre and surrounds: the ITU fold (centre and surrounds
// at -3 dB, LFE left out) as sox's remix computes it, within one step; a fold that would clip
// is scaled so its peak lands on full scale, never clipped.
TEST(Input, SurroundFoldsToStereoAsSoxRemixesIt)
{
    QTemporaryDir dir;
    for (const double level : {0.3, 0.8}) {
        const QString surround = dir.filePath(QStringLiteral("surround.wav"));
        const QString reference = dir.filePath(QStringLiteral("sox.wav"));
        const int frames = 44100;
        std::vector<std::int32_t> samples;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 6; ++c) {
                // c == 3, the fourth channel, is absent from both remix sums below. It gets a loud
                // 60 Hz tone so that any leak into the fold would show.
                const double hz = c == 3 ? 60.0 : 300.0 + 200.0 * c;  // LFE low and loudest
                const double amplitude = c == 3 ? 0.9 : level;
                // Each 16-bit value is shifted into the top of an int32 to match writeWav's full
                // 32-bit scale.
                samples.push_back(std::int32_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100) * 32767)) << 16);
            }
        writeWav(surround, 44100, 6, SF_FORMAT_PCM_16, samples);
        // sox reads at half volume and writes 32-bit float. Left is channel 1 plus channels 3 and
        // 5 at 0.7071, and right is channel 2 plus channels 3 and 6 at 0.7071.
        const testsupport::ToolRun sox = testsupport::runTool(
            QStringLiteral("sox"),
            // sox clips its own sums at full scale: it folds at half level, exactly doubled below.
            {QStringLiteral("-v"), QStringLiteral("0.5"), surround, QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"), QStringLiteral("32"),
             reference, QStringLiteral("remix"), QStringLiteral("1,3v0.7071068,5v0.7071068"),
             QStringLiteral("2,3v0.7071068,6v0.7071068")});
        ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(reference).constData(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> folded(std::size_t(info.frames * info.channels));
        sf_read_float(file, folded.data(), sf_count_t(folded.size()));
        sf_close(file);
        ASSERT_EQ(info.channels, 2);
        ASSERT_EQ(folded.size(), std::size_t(frames) * 2);

        float peak = 0.0f;
        for (float& v : folded) {
            // Doubling restores the full-level fold, and the largest magnitude of the restored
            // fold is kept as the peak.
            v *= 2.0f;
            peak = std::max(peak, std::fabs(v));
        }
        // At level 0.3 the peak stays at most 0.3 × (1 + 2 × 0.7071) ≈ 0.72. At level 0.8 it can
        // reach about 1.93, which exceeds full scale.
        const bool wouldClip = peak * 32768.0f > 32767.0f;
        EXPECT_EQ(wouldClip, level > 0.5) << "the fixture is meant to clip at the loud level only";
        // The gain maps the peak to 32767/32768, so after multiplying by 32768 it lands on 32767
        // instead of clipping.
        const float gain = wouldClip ? 32767.0f / 32768.0f / peak : 1.0f;

        std::int64_t cdFrames = 0;
        const std::vector<std::int16_t> got = convert(surround, &cdFrames);
        ASSERT_EQ(cdFrames, frames);
        int worst = 0, loudest = 0;
        for (std::size_t i = 0; i < folded.size(); ++i) {
            // Each converted sample must be within one 16-bit step of the scaled and rounded sox
            // fold.
            const long expected = std::lround(folded[i] * gain * 32768.0f);
            worst = std::max(worst, int(std::labs(expected - got[i])));
            loudest = std::max(loudest, std::abs(int(got[i])));
        }
        EXPECT_LE(worst, 1) << "level " << level;
        if (wouldClip) {
            // When the fold is scaled, the loudest output sample must still reach at least 32766.
            EXPECT_GE(loudest, 32766) << "a loud fold is scaled to full scale, not below";
        }
    }
}
