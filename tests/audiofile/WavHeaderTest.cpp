// The canonical WAV header: its bytes for CD audio, and other layouts read back by libsndfile.
#include "audiofile/WavHeader.h"
#include "decoders/SndfileReader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Reads the header's fields independently of the code under test, at byte offsets of the canonical
// layout.
std::uint32_t le32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

std::uint16_t le16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

} // namespace

TEST(WavHeader, Is44BytesOfLittleEndianPcmStereoCdAudio)
{
    // 141120 data bytes are 0.8 s of CD audio (141120 / 176400). The RIFF size is 141120 + 36 =
    // 141156: the 44 header bytes minus the 8 of "RIFF" and the size field itself.
    const QByteArray h = audiofile::wavHeader(141120);
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(h.mid(0, 4), "RIFF");
    EXPECT_EQ(le32(h, 4), 141156u);
    EXPECT_EQ(h.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(h, 16), 16u);
    EXPECT_EQ(le16(h, 20), 1u); // PCM
    EXPECT_EQ(le16(h, 22), 2u); // channels
    EXPECT_EQ(le32(h, 24), 44100u);
    EXPECT_EQ(le32(h, 28), 176400u);
    EXPECT_EQ(le16(h, 32), 4u);
    EXPECT_EQ(le16(h, 34), 16u);
    EXPECT_EQ(h.mid(36, 4), "data");
    EXPECT_EQ(le32(h, 40), 141120u);

    QBuffer device;
    device.open(QIODevice::WriteOnly);
    // Two bytes written first check that the header lands at the device's current position, not at
    // its start.
    device.write("xy");
    ASSERT_TRUE(audiofile::writeWavHeader(device, 0));
    EXPECT_EQ(device.data().mid(2), audiofile::wavHeader(0)); // at the current position, in one piece
}

// Each layout the header can describe is read back as written by an independent reader.
TEST(WavHeader, OtherLayoutsReadBackWithTheirFormat)
{
    struct Case {
        audiofile::PcmLayout layout;
        int frames;
    };
    // Mono and stereo at 8, 16 and 24 bits, plus a case of 0 frames that leaves the data chunk
    // empty.
    const Case cases[] = {{{1, 22050, 16}, 100}, {{2, 48000, 24}, 33}, {{1, 8000, 8}, 7}, {{2, 44100, 16}, 0}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The sample rates differ in every case, so they can name both the trace and each file.
        SCOPED_TRACE(c.layout.sampleRate);
        // Data bytes are frames × channels × bits / 8, for example 33 × 2 × 24 / 8 = 198.
        const std::uint32_t bytes = std::uint32_t(c.frames * c.layout.channels * c.layout.bitsPerSample / 8);
        const QString path = dir.filePath(QString::number(c.layout.sampleRate) + ".wav");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(audiofile::writeWavHeader(file, bytes, c.layout));
        // Zero bytes fill the data so the file's length matches what the header claims.
        file.write(QByteArray(qsizetype(bytes), '\0'));
        file.close();

        std::string why;
        auto in = decoders::SndfileReader::open(QFile::encodeName(path).toStdString(), why);
        ASSERT_TRUE(in) << why;
        EXPECT_EQ(int(in->channels()), c.layout.channels);
        EXPECT_EQ(in->sampleRate(), c.layout.sampleRate);
        EXPECT_EQ(in->storedFormat().bitsPerSample, c.layout.bitsPerSample);
        EXPECT_EQ(in->lengthFrames(), c.frames);
    }
}
