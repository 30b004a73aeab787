// WAV files: the format and data chunks are found wherever they stand, the duration counts the
// data chunk, sample rates keep all 32 bits, and only mono and stereo files are valid.
#include "HandMadeFiles.h"

#include "audioinfo/TWAVfile.h"

#include <gtest/gtest.h>

namespace {

using namespace infotest;

struct WavCase {
    const char* name;
    QByteArray bytes;
    bool valid;
    quint32 sampleRate;
    quint16 channels;
    double duration;
};

QByteArray pcm(quint16 channels, quint32 rate, quint16 bits, double seconds,
               const QByteArray& before = {})
{
    // 8 s of 16-bit stereo at 44100 Hz is 352800 × 2 × 2 = 1411200 data bytes. With the 12-byte
    // RIFF header, 24-byte fmt chunk and 8-byte data header that makes 1411244.
    const int bytes = int(seconds * rate) * channels * bits / 8;
    // `before` goes between the format and data chunks, so the reader has to skip it to reach the
    // data.
    return wave(riffChunk("fmt ", pcmFormat(channels, rate, bits)) + before
                + riffChunk("data", QByteArray(bytes, '\x40')));
}

QByteArray extensible24BitStereo(quint32 rate, double seconds)
{
    // WAVE_FORMAT_EXTENSIBLE: the PCM fields, then cbSize 22, valid bits, mask and sub-format.
    QByteArray format = pcmFormat(2, rate, 24);
    // The format tag becomes 0xFFFE. Then come cbSize 22, 24 valid bits, channel mask 3 and the
    // 16-byte sub-format.
    format.replace(0, 2, le16(0xFFFE));
    format += le16(22) + le16(24) + le32(3) + QByteArray::fromHex("0100000000001000800000aa00389b71");
    // The fact chunk holds the sample count; data is 44100 frames × 6 bytes (24-bit stereo).
    const QByteArray fact = riffChunk("fact", le32(quint32(seconds * rate)));
    return wave(riffChunk("fmt ", format) + fact
                + riffChunk("data", QByteArray(int(seconds * rate) * 6, '\x01')));
}

QByteArray cutInsideData()
{
    // The header claims 4 s of 8-bit mono at 8 kHz; only 1 s of it was written.
    return wave(riffChunk("fmt ", pcmFormat(1, 8000, 8))).append("data").append(le32(32000))
        .append(QByteArray(8000, '\x80'));
}

// A LIST chunk that is neither fmt nor data, placed so the reader must step over it.
const QByteArray kList = riffChunk("LIST", "INFO" + riffChunk("INAM", "A song\0"));

std::vector<WavCase> cases()
{
    QByteArray eightSeconds = pcm(2, 44100, 16, 8.0);
    QByteArray threeChannels = pcm(3, 44100, 16, 1.0);
    // Zero seconds leaves an empty data chunk next to the zero rate.
    QByteArray noRate = pcm(2, 0, 16, 0.0);
    // 48000 × 4 bytes is one second of 16-bit stereo at 48 kHz.
    QByteArray listFirst = wave(kList + riffChunk("fmt ", pcmFormat(2, 48000, 16))
                                + riffChunk("data", QByteArray(48000 * 4, '\0')));
    QByteArray noData = wave(riffChunk("fmt ", pcmFormat(2, 44100, 16)) + kList);
    // The three-channel case is invalid yet still reports 3 channels and 44100 Hz with duration 0.
    // The truncated file lasts 8000 bytes / 8000 bytes per second = 1.0 s, not the 4 s its header
    // claims.
    return {
        {"the 1411244-byte file lasts 8 s", eightSeconds, true, 44100, 2, 8.0},
        {"three channels", threeChannels, false, 44100, 3, 0},
        {"96 kHz 24-bit with LIST before the data", pcm(2, 96000, 24, 1.5, kList), true, 96000, 2, 1.5},
        {"192 kHz mono keeps its rate", pcm(1, 192000, 16, 0.25, kList), true, 192000, 1, 0.25},
        {"8-bit mono", pcm(1, 11025, 8, 2.0), true, 11025, 1, 2.0},
        {"extensible 24-bit with a fact chunk", extensible24BitStereo(44100, 1.0), true, 44100, 2, 1.0},
        {"LIST before the format chunk", listFirst, true, 48000, 2, 1.0},
        {"data claims more than the file holds", cutInsideData(), true, 8000, 1, 1.0},
        {"no data chunk", noData, false, 44100, 2, 0},
        {"sample rate 0", noRate, false, 0, 2, 0},
    };
}

TEST(WavFile, ChunksGiveFormatAndDuration)
{
    Folder folder;
    // Pins the size of the first case, so its name and the duration arithmetic stay true.
    ASSERT_EQ(cases().front().bytes.size(), 1411244);
    for (const WavCase& c : cases()) {
        SCOPED_TRACE(c.name);
        TWAVfile wav;
        EXPECT_EQ(wav.ReadFromFile(folder.file(QStringLiteral("t.wav"), c.bytes)), c.valid);
        EXPECT_EQ(wav.valid(), c.valid);
        EXPECT_EQ(wav.channels(), c.channels);
        EXPECT_EQ(wav.sampleRate(), c.sampleRate);
        EXPECT_NEAR(wav.duration(), c.duration, 1e-9);
    }
}

TEST(WavFile, FileSizeIsTheRiffSizeAndReadsStartClean)
{
    Folder folder;
    TWAVfile wav;
    ASSERT_TRUE(wav.ReadFromFile(folder.file(QStringLiteral("a.wav"), pcm(2, 44100, 16, 8.0))));
    EXPECT_EQ(wav.fileSize(), 1411244);
    // The data starts at 12 + 24 + 8 = 44.
    EXPECT_EQ(wav.dataOffset(), 44);
    // Reading a missing file after a good read must reset the rate and duration to zero.
    EXPECT_FALSE(wav.ReadFromFile(folder.path(QStringLiteral("missing.wav"))));
    EXPECT_EQ(wav.sampleRate(), 0u);
    EXPECT_EQ(wav.duration(), 0.0);
}

} // namespace
