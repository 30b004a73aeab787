// The temporary-WAV-to-MP3 routine end to end: the result decodes with mpg123 to exactly the
// input's length and sound, the options reach the frame headers, failures give the rip
// engine's texts and leave no MP3 file.
#include "TestAudio.h"
#include "mp3enc/Mp3Settings.h"
#include "mp3enc/WavToMp3.h"
#include "support/TempSettings.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

using mp3enc::EncodeOutcome;

// 2.3 s of audio, not a whole number of chunks, so the last chunk carries a remainder.
constexpr int inputFrames = 44100 * 2 + 12345;

// Fields decoded from one 4-byte MPEG audio frame header; length is the whole frame in bytes, so
// the next header starts that many bytes further on.
struct FrameHeader {
    int version = 0; // 1 = MPEG-1, 2 = MPEG-2 or 2.5
    int kbps = 0;
    int rate = 0;
    int mode = 0; // 0 stereo, 1 joint, 2 dual, 3 mono
    bool crc = false, privateBit = false, copyright = false, original = false;
    int length = 0;
};

// Reads an MPEG layer III frame header at `offset`.
bool readFrameHeader(const QByteArray& file, int offset, FrameHeader& h)
{
    // All four header bytes must be in the file; an offset at or near the end reads as no header.
    if (offset + 4 > file.size())
        return false;
    const auto* b = reinterpret_cast<const uchar*>(file.constData() + offset);
    // Accepts only the 11-bit frame sync followed by layer bits 01, which is Layer III.
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0 || ((b[1] >> 1) & 3) != 1)
        return false;
    // Version bits 3 are MPEG-1, 2 are MPEG-2 and 0 are MPEG-2.5; 1 is reserved and refused below.
    const int versionBits = (b[1] >> 3) & 3;
    // Layer III bitrates of the standard by bitrate index; index 15 lies past both tables and is
    // refused before any lookup.
    static const int mpeg1Kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2Kbps[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int mpeg1Rates[] = {44100, 48000, 32000};
    const int bitrateIndex = b[2] >> 4, rateIndex = (b[2] >> 2) & 3;
    // Free format (index 0), the invalid bitrate index, the reserved rate index and the reserved
    // version are refused here, which keeps the table lookups below in range.
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 || versionBits == 1)
        return false;
    h.version = versionBits == 3 ? 1 : 2;
    h.kbps = h.version == 1 ? mpeg1Kbps[bitrateIndex] : mpeg2Kbps[bitrateIndex];
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: rate index 1 gives 48000, 24000 or
    // 12000 Hz.
    h.rate = mpeg1Rates[rateIndex] / (versionBits == 3 ? 1 : versionBits == 2 ? 2 : 4);
    // The protection bit is inverted: 0 means a CRC follows the header.
    h.crc = (b[1] & 1) == 0;
    h.privateBit = b[2] & 1;
    h.mode = b[3] >> 6;
    h.copyright = (b[3] >> 3) & 1;
    h.original = (b[3] >> 2) & 1;
    // Layer III frame size plus the padding bit: at MPEG-1, 128 kb/s and 44100 Hz,
    // 144000*128/44100 is 417 after integer division, or 418 when padded. MPEG-2 and 2.5 use half
    // the factor because their frames carry half as many samples.
    h.length = (h.version == 1 ? 144000 : 72000) * h.kbps / h.rate + ((b[2] >> 1) & 1);
    return true;
}

// Each test gets a fresh temporary folder holding the stereo tone as a WAV under the name the rip
// engine gives its temporary file, with the MP3 path beside it.
class WavToMp3 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        input = testaudio::tones(inputFrames, 2);
        testsupport::writeFile(wavPath(), testaudio::wavFile(input, 2));
    }

    QString wavPath() const { return dir.filePath("Track-01.mp3.convert"); }
    QString mp3Path() const { return dir.filePath("Track-01.mp3"); }

    // The MP3 decoded by mpg123 (gapless, as players do) to raw 16-bit samples.
    std::vector<int16_t> decode(const QString& path) const
    {
        // -s writes raw 16-bit samples to stdout and -q keeps the banner out of the error text.
        const auto run = testaudio::runTool("mpg123", {"-q", "-s", path});
        // A failed decode is only recorded here; the samples are still returned, so the caller's
        // size checks run as well.
        EXPECT_EQ(run.exitCode, 0) << "mpg123 must be installed (scripts/deps): " << run.err.toStdString();
        return testaudio::samplesOf(run.out);
    }

    QTemporaryDir dir;
    std::vector<int16_t> input;
};

TEST_F(WavToMp3, DecodesToExactlyTheInputLengthAndSound)
{
    std::vector<qint64> positions;
    mp3enc::EncodeCallbacks callbacks;
    callbacks.progress = [&](qint64 position, qint64 size) {
        // The size passed is the whole WAV file: 44 header bytes plus 4 bytes per stereo frame, 44
        // + 100545*4 = 402224.
        EXPECT_EQ(size, 44 + inputFrames * 4);
        positions.push_back(position);
    };
    const auto result = mp3enc::encodeWavToMp3(wavPath(), mp3Path(), mp3enc::configFor({}), callbacks);
    ASSERT_EQ(result.outcome, EncodeOutcome::Finished) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    ASSERT_FALSE(positions.empty());
    // Positions must never go back and the last one must reach the file size, so a progress
    // display ends full.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 44 + inputFrames * 4);
    EXPECT_TRUE(QFile::exists(wavPath())) << "the temporary file is the rip engine's to delete";

    const QByteArray mp3 = testsupport::readFile(mp3Path());
    FrameHeader first;
    // The first frame holds the Info tag rather than audio; its own header gives its length, so
    // the tag text is searched only inside that frame.
    ASSERT_TRUE(readFrameHeader(mp3, 0, first)) << "the info frame comes first";
    EXPECT_TRUE(mp3.mid(0, first.length).contains("Info"));

    const auto decoded = decode(mp3Path());
    ASSERT_EQ(decoded.size(), input.size()) << "the info frame's delay and padding make it exact";
    // Each channel is checked on its own, so a decode with the 440 Hz and 660 Hz channels swapped
    // would fail both checks.
    EXPECT_GT(testaudio::correlation(input, decoded, 2, 0), 0.95);
    EXPECT_GT(testaudio::correlation(input, decoded, 2, 1), 0.95);
}

TEST_F(WavToMp3, OptionsShapeTheStream)
{
    // expectedMode uses the header's mode codes: 0 stereo, 2 dual channel, 3 mono.
    struct Case {
        const char* rate;
        const char* kbps;
        const char* channel;
        bool flags;
        int expectedRate, expectedKbps, expectedMode;
    };
    const Case cases[] = {
        {"44100Hz", "192kb/s", "STEREO", false, 44100, 192, 0},
        {"44100Hz", "128kb/s", "MONO", false, 44100, 128, 3},
        {"48000Hz", "128kb/s", "DUALCHANNEL", true, 48000, 128, 2},
        {"32000Hz", "64kb/s", "STEREO", false, 32000, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.kbps + " " + c.channel);
        mp3enc::Mp3Settings settings;
        settings.sampleRate = c.rate;
        settings.bitrate = c.kbps;
        settings.channel = c.channel;
        // One flag sets all four header bits together, so the cases check them all on and all off.
        settings.copyright = settings.crc = settings.privateBit = settings.original = c.flags;
        const auto result = mp3enc::encodeWavToMp3(wavPath(), mp3Path(), mp3enc::configFor(settings));
        ASSERT_EQ(result.outcome, EncodeOutcome::Finished) << result.message.toStdString();

        const QByteArray mp3 = testsupport::readFile(mp3Path());
        FrameHeader info, audio;
        ASSERT_TRUE(readFrameHeader(mp3, 0, info));
        // The Info frame's length, read from its header, places the first audio frame directly
        // after it.
        ASSERT_TRUE(readFrameHeader(mp3, info.length, audio));
        EXPECT_EQ(audio.rate, c.expectedRate);
        EXPECT_EQ(audio.kbps, c.expectedKbps);
        EXPECT_EQ(audio.mode, c.expectedMode);
        EXPECT_EQ(audio.crc, c.flags);
        EXPECT_EQ(audio.copyright, c.flags);
        EXPECT_EQ(audio.original, c.flags);
        EXPECT_EQ(audio.privateBit, c.flags);

        // Only mono decodes to one channel; dual channel still decodes as two interleaved
        // channels.
        const int channels = c.expectedMode == 3 ? 1 : 2;
        const auto decoded = decode(mp3Path());
        // The decoded length scales with the rate: 100545 frames at 48000 Hz give
        // 100545*48000/44100, about 109436.7 frames.
        const double expectedFrames = double(inputFrames) * c.expectedRate / 44100;
        // At the input rate the length must match exactly; at other rates the tolerance is one
        // MPEG-1 Layer III frame of 1152 samples.
        EXPECT_NEAR(double(decoded.size()) / channels, expectedFrames, c.expectedRate == 44100 ? 0 : 1152);
        if (c.expectedRate == 44100 && channels == 1) {
            // The mono stream is compared with the average of the two input channels; the sum is
            // taken as int before narrowing, so it cannot overflow 16 bits.
            std::vector<int16_t> mixed(inputFrames);
            for (int i = 0; i < inputFrames; ++i)
                mixed[i] = int16_t((input[2 * i] + input[2 * i + 1]) / 2);
            EXPECT_GT(testaudio::correlation(mixed, decoded, 1, 0), 0.95);
        }
    }
}

TEST_F(WavToMp3, AnEmptyTrackGivesAPlayableFileWithoutSound)
{
    // The WAV is replaced by a bare header with no data bytes; the encoder must still finish, and
    // the result must decode to no samples.
    testsupport::writeFile(wavPath(), testaudio::wavFile({}, 2));
    const auto result = mp3enc::encodeWavToMp3(wavPath(), mp3Path(), mp3enc::configFor({}));
    ASSERT_EQ(result.outcome, EncodeOutcome::Finished) << result.message.toStdString();
    EXPECT_TRUE(decode(mp3Path()).empty());
}

TEST_F(WavToMp3, StoppingFlushesAndLeavesNoMp3)
{
    int chunks = 0;
    mp3enc::EncodeCallbacks callbacks;
    callbacks.progress = [&](qint64, qint64) { ++chunks; };
    // The check sees the count after the fifth progress call and asks to stop from then on.
    callbacks.stopRequested = [&] { return chunks == 5; };
    const auto result = mp3enc::encodeWavToMp3(wavPath(), mp3Path(), mp3enc::configFor({}), callbacks);
    EXPECT_EQ(result.outcome, EncodeOutcome::Stopped);
    EXPECT_EQ(chunks, 5) << "the stop takes effect before the next chunk";
    // On a stop the partial MP3 is removed, while the temporary WAV is left for the rip engine.
    EXPECT_FALSE(QFile::exists(mp3Path()));
    EXPECT_TRUE(QFile::exists(wavPath()));
}

TEST_F(WavToMp3, FailuresGiveTheirTextAndLeaveNoMp3)
{
    BE_CONFIG impossible = mp3enc::configFor({});
    // 100 kb/s is not one of the Layer III bitrates, so opening the encoding stream fails.
    impossible.format.mp3.wBitrate = 100;
    // 20 bytes cannot hold the 44-byte header; the 200 bytes of text below are long enough for one
    // but carry no RIFF signature.
    testsupport::writeFile(dir.filePath("short.wav"), QByteArray(20, 'x'));
    testsupport::writeFile(dir.filePath("text.wav"), QByteArray(200, 'x'));
    struct Case {
        const char* what;
        QString wav;
        QString mp3;
        BE_CONFIG config;
        EncodeOutcome outcome;
        QString message; // exact, or the start of it when it names a path
    };
    const Case cases[] = {
        {"missing input", dir.filePath("missing.wav"), mp3Path(), mp3enc::configFor({}), EncodeOutcome::Failed,
         "Cannot open " + dir.filePath("missing.wav")},
        {"unwritable output", wavPath(), dir.filePath("no/such/folder/x.mp3"), mp3enc::configFor({}),
         EncodeOutcome::Failed, "Cannot create " + dir.filePath("no/such/folder/x.mp3")},
        {"shorter than a header", dir.filePath("short.wav"), mp3Path(), mp3enc::configFor({}),
         EncodeOutcome::Failed, "Read Error"},
        {"not a WAV file", dir.filePath("text.wav"), mp3Path(), mp3enc::configFor({}), EncodeOutcome::Failed,
         dir.filePath("text.wav") + " is not a PCM WAV file."},
        {"a configuration the encoder refuses", wavPath(), mp3Path(), impossible, EncodeOutcome::StreamNotOpened,
         "Error opening encoding stream 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = mp3enc::encodeWavToMp3(c.wav, c.mp3, c.config);
        EXPECT_EQ(result.outcome, c.outcome);
        // startsWith also passes exact texts, since a text starts with itself; for the messages
        // that name a path, it lets any further wording follow.
        EXPECT_TRUE(result.message.startsWith(c.message)) << result.message.toStdString();
        // Every failing case must leave nothing at its MP3 path, including the path inside a
        // folder that does not exist.
        EXPECT_FALSE(QFile::exists(c.mp3));
    }
}

// A disk that fills up during the encoding: the file-size limit makes the writes past it fail
// as they would on a full disk.
TEST_F(WavToMp3, AFullDiskGivesWriteErrorAndLeavesNoMp3)
{
    // Writes that would grow a file past 16 KiB fail for as long as the limit stands, so the
    // encoder meets a write error partway through.
    testsupport::FileSizeLimit full(16 * 1024);
    const auto result = mp3enc::encodeWavToMp3(wavPath(), mp3Path(), mp3enc::configFor({}));
    // The limit is lifted right after the encode, so the checks below and later tests are not held
    // to it.
    full.lift();

    EXPECT_EQ(result.outcome, EncodeOutcome::Failed);
    EXPECT_EQ(result.message, "Write Error");
    EXPECT_FALSE(QFile::exists(mp3Path()));
    EXPECT_TRUE(QFile::exists(wavPath()));
}

} // namespace

// Not only the ripper's own header: other PCM layouts and extra chunks are encoded whole.
TEST_F(WavToMp3, AnyPcmWavLayoutIsEncoded)
{
    // Half a second at 44100 Hz: 22050 frames.
    const int frames = 44100 / 2;
    struct Case {
        const char* what;
        QStringList soxOptions;  // the layout sox gives the test file
        int channels;            // of the stream, as the decoder gives it back
    };
    const Case cases[] = {
        {"24-bit stereo", {"-b", "24"}, 2},
        {"8-bit mono", {"-b", "8", "-c", "1"}, 1},
        {"float stereo", {"-e", "floating-point", "-b", "32"}, 2},
    };
    const QString source = dir.filePath("source.wav");
    testsupport::writeFile(source, testaudio::wavFile(testaudio::tones(frames, 2), 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString wav = dir.filePath("layout.wav");
        // sox reads the 16-bit stereo source and writes it in the case's layout; every case writes
        // the same output name, so each replaces the one before.
        const auto converted = testaudio::runTool("sox", QStringList{source} + c.soxOptions + QStringList{wav});
        ASSERT_EQ(converted.exitCode, 0) << "sox must be installed (scripts/deps): " << converted.err.toStdString();
        const auto result = mp3enc::encodeWavToMp3(wav, mp3Path(), mp3enc::configFor({}));
        ASSERT_EQ(result.outcome, EncodeOutcome::Finished) << result.message.toStdString();
        // The stream's length is the file's.
        const auto decoded = decode(mp3Path());
        // The sample count is 22050 frames times the channels: 44100 for the stereo layouts and
        // 22050 for 8-bit mono.
        EXPECT_EQ(decoded.size(), std::size_t(frames * c.channels));
    }
}
