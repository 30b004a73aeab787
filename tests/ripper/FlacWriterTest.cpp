// The FLAC writer on its own: the ends that leave no file (stop, unreadable input, a folder
// that cannot take the output, a full disk), the check of the stream against its input, the
// names a format change gives the rows, and the level's setting.
#include "flacenc/StreamVerifier.h"
#include "flacenc/WavToFlac.h"
#include "ripper/DiscSession.h"
#include "ripper/RipperSettings.h"

#include "audiofile/WavHeader.h"
#include "common/IniFile.h"
#include "support/ExternalTool.h"
#include "support/FileSizeLimit.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A WAV of `frames` stereo frames of a ramp, written by the test.
QString writeWav(const QTemporaryDir& dir, std::uint32_t frames)
{
    QByteArray audio(qsizetype(frames) * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < audio.size(); ++i)
        audio[i] = char(i * 7);
    const QString path = dir.filePath("in.wav");
    testsupport::writeFile(path, audiofile::wavHeader(quint32(audio.size())) + audio);
    return path;
}

} // namespace

TEST(FlacWriter, EndsOtherThanFinishedLeaveNoOutput)
{
    QTemporaryDir dir;
    const QString wav = writeWav(dir, 44100 * 3);
    using Outcome = flacenc::FlacResult::Outcome;
    struct Case {
        const char* what;
        QString in, out;
        bool stop;
        Outcome outcome;
        const char* messageStart;
    };
    const Case cases[] = {
        {"stopped", wav, dir.filePath("a.flac"), true, Outcome::Stopped, ""},
        {"no input", dir.filePath("none.wav"), dir.filePath("b.flac"), false, Outcome::Refused, ""},
        {"no folder", wav, dir.filePath("no/such/c.flac"), false, Outcome::Refused, "Could not write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flacenc::FlacCallbacks callbacks;
        int blocks = 0;
        callbacks.stopRequested = [&] { return c.stop && ++blocks > 3; };
        const flacenc::FlacResult result = flacenc::encodeWavToFlac(c.in, c.out, {}, callbacks);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
        EXPECT_TRUE(*c.messageStart == 0 || result.message.startsWith(QLatin1String(c.messageStart)))
            << result.message.toStdString();
        EXPECT_EQ(c.outcome == Outcome::Stopped, result.message.isEmpty());
        EXPECT_FALSE(QFile::exists(c.out));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.wav"});
}

TEST(FlacWriter, AFullDiskFailsWithTheReasonAndLeavesNoOutput)
{
    QTemporaryDir dir;
    const QString wav = writeWav(dir, 44100 * 20);
    const QString flac = dir.filePath("out.flac");
    flacenc::FlacResult result;
    {
        testsupport::FileSizeLimit limit(100000);
        result = flacenc::encodeWavToFlac(wav, flac, {});
    }
    EXPECT_EQ(result.outcome, flacenc::FlacResult::Outcome::Failed);
    EXPECT_TRUE(result.message.startsWith("Could not write " + flac + ": ")) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(flac));
}

// The verifier beside the encoder: a stream is accepted only when it decodes to exactly the
// input it was given, however the two differ.
TEST(FlacWriter, TheStreamCheckAcceptsOnlyAStreamThatDecodesToItsInput)
{
    QTemporaryDir dir;
    const std::uint32_t frames = 44100 * 3 + 1234;
    const QString wav = writeWav(dir, frames);
    const QString flac = dir.filePath("out.flac");
    ASSERT_EQ(flacenc::encodeWavToFlac(wav, flac, {}).outcome, flacenc::FlacResult::Outcome::Finished);
    // Our own file, judged by the reference decoder: it holds exactly the WAV's samples.
    const testsupport::ToolRun decoded =
        testsupport::runTool("flac", {"-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", flac});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.constData();
    const QByteArray wavBytes = testsupport::readFile(wav);
    const QByteArray pcm = wavBytes.mid(44);
    EXPECT_EQ(decoded.out, pcm);

    const QByteArray stream = testsupport::readFile(flac);
    std::vector<std::int16_t> input(pcm.size() / 2);
    std::memcpy(input.data(), pcm.constData(), std::size_t(pcm.size()));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::int16_t>&, QByteArray&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"unchanged", [](auto&, auto&) {}, true},
        {"one sample differs", [](auto& in, auto&) { in[in.size() / 2] ^= 1; }, false},
        {"a byte of a frame damaged", [](auto&, auto& bytes) { bytes[bytes.size() * 3 / 4] ^= 0x10; }, false},
        {"the stream cut short", [](auto&, auto& bytes) { bytes.chop(bytes.size() / 3); }, false},
        {"more input than stream", [](auto& in, auto&) { in.insert(in.end(), 4096, 0); }, false},
        {"less input than stream", [](auto& in, auto&) { in.resize(in.size() - 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int16_t> samples = input;
        QByteArray bytes = stream;
        c.change(samples, bytes);
        // Fed as the writer feeds it, input a block ahead of the stream, in pieces; room for all
        // the input, since a changed stream need not keep pace with it.
        flacenc::StreamVerifier verifier(2, samples.size());
        const std::size_t blockSamples = 4096 * 2;
        const qsizetype piece = bytes.size() / qsizetype(samples.size() / blockSamples + 1) + 1;
        qsizetype sent = 0;
        for (std::size_t at = 0; at < samples.size(); at += blockSamples) {
            verifier.addInput(samples.data() + at, std::min(blockSamples, samples.size() - at) / 2);
            const qsizetype n = std::min(piece, bytes.size() - sent);
            verifier.addStream(reinterpret_cast<const unsigned char*>(bytes.constData()) + sent, std::size_t(n));
            sent += n;
        }
        verifier.addStream(reinterpret_cast<const unsigned char*>(bytes.constData()) + sent, std::size_t(bytes.size() - sent));
        const std::string why = verifier.finish();
        EXPECT_EQ(why.empty(), c.accepted) << why;
        EXPECT_TRUE(c.accepted || why.starts_with("FLAC__STREAM_ENCODER_VERIFY_")) << why;
    }
    // A check abandoned midway ends with its owner.
    {
        flacenc::StreamVerifier verifier(2, 8 * 4096);
        verifier.addInput(input.data(), 4096);
        verifier.addStream(reinterpret_cast<const unsigned char*>(stream.constData()), 100);
    }
}

TEST(FlacWriter, ProgressRunsToAHundred)
{
    QTemporaryDir dir;
    const QString wav = writeWav(dir, 44100 * 2);
    std::vector<int> seen;
    flacenc::FlacCallbacks callbacks;
    callbacks.progress = [&](int percent) { seen.push_back(percent); };
    ASSERT_EQ(flacenc::encodeWavToFlac(wav, dir.filePath("out.flac"), {}, callbacks).outcome,
              flacenc::FlacResult::Outcome::Finished);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// A switch to FLAC and back gives the row the names the three-letter formats always gave.
TEST(FlacWriter, FormatChangesRenameRowsWhole)
{
    ripper::DiscSession session;
    session.rows.push_back({"01", "Track-01.mp3", {}, {}, 75, true, false});
    session.rows.push_back({"02", "Song.mp3", {}, {}, 75, true, false});
    const std::pair<ripper::RipFormat, QStringList> steps[] = {
        {ripper::RipFormat::Flac, {"Track-01.flac", "Song.flac"}},
        {ripper::RipFormat::Ogg, {"Track-01.Ogg", "Song.Ogg"}},
        {ripper::RipFormat::Flac, {"Track-01.flac", "Song.flac"}},
        {ripper::RipFormat::Wav, {"Track-01.wav", "Song.wav"}},
        {ripper::RipFormat::Mp3, {"Track-01.mp3", "Song.mp3"}},
    };
    for (const auto& [format, names] : steps) {
        session.setFormat(format);
        EXPECT_EQ((QStringList{session.rows[0].saveAs, session.rows[1].saveAs}), names);
    }
    EXPECT_EQ(session.formatExtension(), ".mp3");
    session.setFormat(ripper::RipFormat::Flac);
    EXPECT_EQ(session.formatExtension(), ".flac");
}

// The level: 5 when none is set, clamped to 0..8, and written only once chosen, so settings
// that never chose one are written exactly as before.
TEST(FlacWriter, LevelSettingDefaultsClampsAndIsWrittenOnceChosen)
{
    testsupport::TempSettings temp;
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    for (const auto& [text, level] : std::vector<std::pair<QByteArray, int>>{
             {"", 5}, {"[FLAC]\ncompression_level=8\n", 8}, {"[FLAC]\ncompression_level=12\n", 8},
             {"[flac]\ncompression_level=-1\n", 0}}) {
        testsupport::writeFile(path, text);
        EXPECT_EQ(ripper::RipperSettings::read(common::IniFile(path)).flacLevel, level) << text.toStdString();
    }
    testsupport::writeFile(path, "");
    common::IniFile ini(path);
    ripper::RipperSettings settings;
    ASSERT_TRUE(settings.write(ini));
    EXPECT_FALSE(testsupport::readFile(path).contains("FLAC"));
    settings.flacLevel = 7;
    ASSERT_TRUE(settings.write(ini));
    EXPECT_EQ(ripper::RipperSettings::read(common::IniFile(path)).flacLevel, 7);
}
