/*
 * Tests the WAV reader on files built in memory or made by sox. CD audio is read back sample for
 * sample through repeated readInt16 calls and a seek, and other layouts report their rate,
 * channels and bit depth. Float samples read as 16-bit must return the original integers, and
 * inputs that must be refused leave the reader closed. A header that claims more data than the
 * file holds yields only what is there. Each test writes into its own QTemporaryDir, so its files
 * go away when the test ends.
 */
#include "audiofile/AudioFileReader.h"

#include "support/ExternalTool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds a stereo 16-bit 44.1 kHz PCM WAV with a 44-byte header around the interleaved samples. A
// nonzero claimedDataBytes replaces the data chunk's size field without changing how many samples
// follow, so the header can claim more than the file holds. The RIFF size is patched last from the
// real length: 4 samples give 44 + 8 = 52 bytes, stored as 52 - 8 = 44.
QByteArray cdWav(const std::vector<std::int16_t>& samples, std::uint32_t claimedDataBytes = 0)
{
    const std::uint32_t dataBytes = claimedDataBytes ? claimedDataBytes : std::uint32_t(samples.size() * 2);
    // The four underscores hold the place of the RIFF size until the whole file is known.
    QByteArray wav("RIFF____WAVEfmt ", 16);
    auto put32 = [&wav](std::uint32_t v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto put16 = [&wav](std::uint16_t v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // fmt chunk of 16 bytes: format 1, 2 channels, 44100 Hz, 44100 × 4 = 176400 bytes per second,
    // 4 bytes per frame, 16 bits.
    put32(16); put16(1); put16(2); put32(44100); put32(176400); put16(4); put16(16);
    wav.append("data", 4);
    put32(dataBytes);
    for (auto s : samples)
        put16(std::uint16_t(s));
    qToLittleEndian<std::uint32_t>(std::uint32_t(wav.size() - 8), wav.data() + 4);
    return wav;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(AudioFileReader, CdAudioComesBackBitExact)
{
    QTemporaryDir dir;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 2 * 1000; ++i)
        samples.push_back(std::int16_t(i * 37 - 32768));
    audiofile::AudioFileReader in;
    ASSERT_TRUE(in.open(writeFile(dir, "cd.wav", cdWav(samples)))) << in.errorString().toStdString();
    EXPECT_TRUE(in.isCdAudio());
    EXPECT_EQ(in.frames(), 1000);
    // Room for 300 frames beyond the data, so no read of up to 300 frames can run past the buffer;
    // it is cut back to the sample count before comparing.
    std::vector<std::int16_t> back(samples.size() + 2 * 300);
    std::int64_t total = 0, n;
    // readInt16 counts frames, not values, so the write position moves two values per frame; reads
    // of 300 give 300, 300, 300, 100 and then 0 at the end.
    while ((n = in.readInt16(back.data() + total * 2, 300)) > 0)
        total += n;
    EXPECT_EQ(n, 0);
    ASSERT_EQ(total, 1000);
    back.resize(samples.size());
    EXPECT_EQ(back, samples);
    // After seeking to frame 10, one stereo frame comes back, and its left sample is value 20 of
    // the interleaved list.
    EXPECT_TRUE(in.seek(10));
    std::int16_t pair[2];
    EXPECT_EQ(in.readInt16(pair, 1), 1);
    EXPECT_EQ(pair[0], samples[20]);
}

TEST(AudioFileReader, OtherLayoutsReportTheirFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    // 48 kHz mono 24-bit, with a LIST chunk (sox writes a comment there).
    auto run = testsupport::runTool("sox", {"-n", "-r", "48000", "-c", "1", "-b", "24", "--comment", "hello",
                                            path, "synth", "0.5", "sine", "440"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    audiofile::AudioFileReader in;
    ASSERT_TRUE(in.open(path)) << in.errorString().toStdString();
    EXPECT_EQ(in.sampleRate(), 48000);
    EXPECT_EQ(in.channels(), 1);
    EXPECT_EQ(in.bitsPerSample(), 24);
    // A 48 kHz mono 24-bit layout differs from the CD one, so isCdAudio must be false; 0.5 s at 48
    // kHz is 24000 frames.
    EXPECT_FALSE(in.isCdAudio());
    EXPECT_EQ(in.frames(), 24000);
}

// Float samples read as 16-bit are the integers they hold (s / 32768 gives s), full scale
// clipped, whatever the file's peak.
TEST(AudioFileReader, FloatSamplesReadAs16BitAreTheIntegersTheyHold)
{
    QTemporaryDir dir;
    const std::vector<std::int16_t> samples{0, 1, -1, 1000, -32768, 32767, 12345, -2};
    const QString source = writeFile(dir, "source.wav", cdWav(samples));
    const QString path = dir.filePath("float.wav");
    auto run = testsupport::runTool("sox", {source, "-e", "floating-point", "-b", "32", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    audiofile::AudioFileReader in;
    ASSERT_TRUE(in.open(path)) << in.errorString().toStdString();
    EXPECT_TRUE(in.isFloat());
    std::vector<std::int16_t> got(samples.size());
    // Four stereo frames are all eight samples of the file.
    ASSERT_EQ(in.readInt16(got.data(), 4), 4);
    EXPECT_EQ(got, samples);
}

TEST(AudioFileReader, RefusesWhatIsNotARegularAudioFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("settings.fifo");
    // A named pipe exists on disk yet is no regular file, so the reader must refuse it like the
    // other cases.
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
    };
    for (const auto& c : cases) {
        audiofile::AudioFileReader in;
        // Each failure must leave the reader closed and give a nonempty message.
        EXPECT_FALSE(in.open(c.path)) << c.what;
        EXPECT_FALSE(in.isOpen()) << c.what;
        EXPECT_FALSE(in.errorString().isEmpty()) << c.what;
    }
}

TEST(AudioFileReader, AHeaderClaimingMoreThanTheFileHoldsReadsOnlyWhatIsThere)
{
    QTemporaryDir dir;
    std::vector<std::int16_t> samples(2 * 100, 1234);
    audiofile::AudioFileReader in;
    // The data chunk claims 1,000,000 bytes but only 400 follow, which is 100 stereo frames.
    ASSERT_TRUE(in.open(writeFile(dir, "short.wav", cdWav(samples, 1'000'000))));
    std::vector<std::int16_t> back(2 * 1000);
    std::int64_t total = 0, n;
    // Each call asks only for what is left of 1000 frames, so writes stay inside the 2000-value
    // buffer even if the reader trusted the header.
    while ((n = in.readInt16(back.data() + total * 2, 1000 - total)) > 0)
        total += n;
    EXPECT_EQ(total, 100);
}
