// PCM files through libsndfile: CD audio untouched, every other layout rounded to 16 bits.

#include "DecoderFixtures.h"

#include "decoders/SndfileReader.h"
#include "support/ExternalTool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>

using namespace decodertest;

namespace {

// Builds a canonical 16-bit stereo 44.1 kHz PCM WAV in memory. A nonzero claimedDataBytes replaces
// the data chunk size, to make a header that claims more than the file holds.
QByteArray cdWav(const std::vector<std::int16_t>& samples, std::uint32_t claimedDataBytes = 0)
{
    const std::uint32_t dataBytes = claimedDataBytes ? claimedDataBytes : std::uint32_t(samples.size() * 2);
    // The four underscores hold the RIFF size until the header is patched at the end.
    QByteArray wav("RIFF____WAVEfmt ", 16);
    auto put32 = [&wav](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&wav](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    // fmt chunk: 16 bytes long, format 1 (integer PCM), 2 channels, 44100 Hz, 44100 * 4 = 176400
    // bytes per second, 4-byte frames, 16 bits.
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(176400);
    put16(4);
    put16(16);
    wav.append("data", 4);
    put32(dataBytes);
    for (auto s : samples)
        put16(std::uint16_t(s));
    // The RIFF size counts every byte after the "RIFF" tag and the size field itself, hence the
    // minus 8.
    qToLittleEndian<std::uint32_t>(std::uint32_t(wav.size() - 8), wav.data() + 4);
    return wav;
}

// Returns the path even when opening failed; the EXPECT marks the test as failed. The QFile
// closes, and so flushes, when it goes out of scope at the return.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// A failed open marks the test as failed but still returns null, so callers must ASSERT before
// use.
std::unique_ptr<decoders::SndfileReader> open(const QString& path)
{
    std::string why;
    auto in = decoders::SndfileReader::open(native(path), why);
    EXPECT_TRUE(in) << why;
    return in;
}

} // namespace

TEST(SndfileReader, CdAudioComesBackBitExact)
{
    QTemporaryDir dir;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 2 * 1000; ++i)
        samples.push_back(std::int16_t(i * 37 - 32768));
    auto in = open(writeFile(dir, "cd.wav", cdWav(samples)));
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->storedFormat().littleEndianPcm16);
    EXPECT_EQ(in->storedFormat().bitsPerSample, 16);
    EXPECT_EQ(in->lengthFrames(), 1000);
    // 300 frames of spare room, so no read of 300 frames can run past the buffer.
    std::vector<std::int16_t> back(samples.size() + 2 * 300);
    std::int64_t total = 0, n;
    // 1000 frames in reads of 300 come back as 300, 300, 300 and 100, then 0.
    while ((n = in->read(back.data() + total * 2, 300)) > 0)
        total += n;
    EXPECT_EQ(n, 0);
    ASSERT_EQ(total, 1000);
    back.resize(samples.size());
    EXPECT_EQ(back, samples);
    EXPECT_TRUE(in->seek(10));
    std::int16_t pair[2];
    EXPECT_EQ(in->read(pair, 1), 1);
    // Frame 10 starts at interleaved index 20, its left sample.
    EXPECT_EQ(pair[0], samples[20]);
}

TEST(SndfileReader, OtherLayoutsReportTheirFormatAndTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    // 48 kHz mono 24-bit, with a LIST chunk (sox writes a comment there).
    auto run = testsupport::runTool(
        "sox", {"-n", "-r", "48000", "-c", "1", "-b", "24", "--comment", "hello", path, "synth", "0.5", "sine", "440"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto in = open(path);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->sampleRate(), 48000u);
    EXPECT_EQ(in->channels(), 1u);
    EXPECT_EQ(in->storedFormat().bitsPerSample, 24);
    EXPECT_FALSE(in->storedFormat().littleEndianPcm16);
    // 0.5 s at 48000 Hz is 24000 frames.
    EXPECT_EQ(in->lengthFrames(), 24000);

    const QString titled = dir.filePath("titled.wav");
    ASSERT_TRUE(makeTone(titled, 44100, 2, 440, 0.1,
                         {"-c:a", "pcm_s16le", "-metadata", "title=Sea Song", "-metadata", "artist=Ann"}));
    auto tagged = open(titled);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->tag("title"), "Sea Song");
    // The key is asked for with a different letter case from the one written, and must still be
    // found.
    EXPECT_EQ(tagged->tag("Artist"), "Ann");
}

// Float samples read as 16-bit are the integers they hold (s / 32768 gives s), full scale
// clipped, whatever the file's peak: not the near-silence libsndfile's own 16-bit read gives.
TEST(SndfileReader, FloatSamplesReadAs16BitAreTheIntegersTheyHold)
{
    QTemporaryDir dir;
    const std::vector<std::int16_t> samples{0, 1, -1, 1000, -32768, 32767, 12345, -2};
    const QString source = writeFile(dir, "source.wav", cdWav(samples));
    const QString path = dir.filePath("float.wav");
    // sox stores the same samples as 32-bit floats.
    auto run = testsupport::runTool("sox", {source, "-e", "floating-point", "-b", "32", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto in = open(path);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->storedFormat().floatSamples);
    std::vector<std::int16_t> got(samples.size());
    // 4 stereo frames fill the 8 samples.
    ASSERT_EQ(in->read(got.data(), 4), 4);
    EXPECT_EQ(got, samples);
}

// 24-bit samples come to 16 bits rounded to the nearest step (halves to even), never
// truncated, in every container that holds them.
TEST(SndfileReader, WideSamplesAreRoundedNotTruncated)
{
    // Halfway cases: 0x80 is 0.5 step and goes to 0 (even), 0x180 is 1.5 and goes to 2, and -0x180
    // goes to -2. 0x123456 keeps 0x1234, because 0x56 / 256 is about 0.34 of a step.
    const struct {
        std::int32_t in24;
        std::int16_t out;
    } cases[] = {{0x80, 0},   {0x180, 2},   {0x17f, 1},        {0xff, 1},           {-0x81, -1},
                 {-0xff, -1}, {-0x180, -2}, {0x7fffff, 32767}, {-0x800000, -32768}, {0x123456, 0x1234}};
    std::vector<std::int32_t> samples;
    for (const auto& c : cases)
        samples.push_back(c.in24 * 256);
    QTemporaryDir dir;
    // The AIFF case stores 32-bit integers and the WAV float case stores the values divided by
    // 2^31, so the rounding is checked on more than one kind of sample.
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                             SF_FORMAT_AIFF | SF_FORMAT_PCM_32, SF_FORMAT_WAV | SF_FORMAT_FLOAT}) {
        SCOPED_TRACE(format);
        // No extension, so only the contents can identify the format.
        const QString path = dir.filePath(QString::number(format));
        ASSERT_TRUE(writePcm(path, 44100, 1, format, samples));
        auto in = open(path);
        ASSERT_TRUE(in);
        std::vector<std::int16_t> got(samples.size());
        ASSERT_EQ(in->read(got.data(), std::int64_t(got.size())), std::int64_t(got.size()));
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], cases[i].out) << "24-bit " << cases[i].in24;
    }
}

TEST(SndfileReader, RefusesWhatIsNotARegularAudioFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("settings.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", dir.filePath("nothing.wav")},
        {"fifo", fifo},
        {"folder", dir.path()},
        {"garbage", writeFile(dir, "garbage.wav", QByteArray(5000, 'x'))},
        {"empty", writeFile(dir, "empty.wav", {})},
        {"header only, cut", writeFile(dir, "cut.wav", cdWav({}).left(30))},
        {"Ogg", writeFile(dir, "a.wav", QByteArray("OggS").append(QByteArray(3000, '\0')))},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decoders::SndfileReader::open(native(c.path), why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SndfileReader, AHeaderClaimingMoreThanTheFileHoldsReadsOnlyWhatIsThere)
{
    QTemporaryDir dir;
    std::vector<std::int16_t> samples(2 * 100, 1234);
    // The data chunk claims 1,000,000 bytes, but only 100 frames follow it.
    auto in = open(writeFile(dir, "short.wav", cdWav(samples, 1'000'000)));
    ASSERT_TRUE(in);
    std::vector<std::int16_t> back(2 * 1000);
    std::int64_t total = 0, n;
    // Never asks for more than the 1000 frames the buffer holds.
    while ((n = in->read(back.data() + total * 2, 1000 - total)) > 0)
        total += n;
    EXPECT_EQ(total, 100);
}
