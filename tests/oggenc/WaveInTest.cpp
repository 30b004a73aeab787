// The WAV reader: what it takes from the RIFF header and what it delivers.
#include "mp3enc/TestAudio.h" // tests/mp3enc: the encoder tests' shared audio fixtures
#include "oggenc/WaveIn1.h"
#include "support/TempSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one RIFF chunk: a 4-byte id, the body's size as little-endian 32 bits, then the body. For
// the body "INFOx" that is 8 + 5 bytes plus one pad byte, 14 in all.
QByteArray chunk(const char* id, const QByteArray& body)
{
    // Only the first four characters of `id` are taken, so every chunk id here must be four
    // characters long.
    QByteArray out(id, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    out.append(size, 4).append(body);
    // An odd body is followed by a zero pad byte so the next chunk starts on an even offset. The
    // size field still counts only the body.
    if (body.size() & 1)
        out.append('\0');
    return out;
}

// A WAV with a list chunk of odd size before "fmt " and "data", as other writers make them.
QByteArray wavWithExtraChunks(const QByteArray& pcm, quint32 claimedDataSize)
{
    const QByteArray canonical = testaudio::wavFile({}, 2);
    // Bytes 20 to 35 of a canonical 44-byte file are the 16-byte body of its "fmt " chunk. The
    // reader therefore sees the same format as in the canonical case.
    QByteArray body = "WAVE" + chunk("LIST", "INFOx") + chunk("fmt ", canonical.mid(20, 16));
    QByteArray data("data", 4);
    char size[4];
    qToLittleEndian<quint32>(claimedDataSize, size);
    // The data chunk is written by hand rather than with chunk(), so its declared size can differ
    // from the bytes that follow, and no pad byte is added.
    body += data.append(size, 4) + pcm;
    return chunk("RIFF", body);
}

// A WAV whose "fmt " chunk carries `extra` bytes after the 16 of PCM (an odd count is padded).
QByteArray wavWithLongFormat(const QByteArray& pcm, const QByteArray& extra)
{
    const QByteArray canonical = testaudio::wavFile({}, 2);
    return chunk("RIFF", "WAVE" + chunk("fmt ", canonical.mid(20, 16) + extra) + chunk("data", pcm));
}

// A "fmt " chunk that claims far more bytes than the file has.
QByteArray wavWithHugeFormatClaim()
{
    QByteArray file = wavWithLongFormat("abcd", {});
    // Offset 16 is the size field of the "fmt " chunk: 12 bytes of RIFF header, then its 4-byte
    // id.
    qToLittleEndian<quint32>(0xFFFFFFF0u, file.data() + 16);
    return file;
}

TEST(WaveIn, TakesTheFormatFromTheHeaderAndDeliversTheDataOnce)
{
    QTemporaryDir dir;
    const auto pcm = testaudio::tones(1000, 2);
    const QByteArray canonical = testaudio::wavFile(pcm, 2);
    const QByteArray pcmBytes = canonical.mid(44);
    struct Case {
        const char* what;
        QByteArray file;
        qint64 expectedSize;
    };
    // Every case expects 4000 bytes of PCM. A claimed size past the file's end is cut to the bytes
    // present. A trailing "xy" is half of a 4-byte frame (2 channels of 16 bits), so it is
    // dropped.
    const Case cases[] = {
        {"the canonical header", canonical, 4000},
        {"other chunks first", wavWithExtraChunks(pcmBytes, 4000), 4000},
        {"a data size past the end of the file", wavWithExtraChunks(pcmBytes, 0xFFFFFFF0u), 4000},
        {"a half frame at the end", wavWithExtraChunks(pcmBytes + "xy", 4002), 4000},
        {"a format chunk of odd size and its pad byte", wavWithLongFormat(pcmBytes, "x"), 4000},
        {"a format chunk with extension bytes", wavWithLongFormat(pcmBytes, QByteArray(24, '\0')), 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("in.wav");
        testsupport::writeFile(path, c.file);
        TWaveIn in;
        in.setFileName(path);
        QString error;
        ASSERT_TRUE(in.Open(&error)) << error.toStdString();
        EXPECT_EQ(in.channels(), 2);
        EXPECT_EQ(in.sampleRate(), 44100);
        EXPECT_EQ(in.bitsPerSample(), 16);
        EXPECT_EQ(in.size(), c.expectedSize);

        QByteArray delivered;
        char buffer[1001]; // not a whole number of frames: reads come in whole frames anyway
        qint64 n;
        // Reads continue until Read returns 0 or less. Each block must be a multiple of 4 bytes,
        // because 1001 is not.
        while ((n = in.Read(buffer, sizeof buffer)) > 0) {
            EXPECT_EQ(n % 4, 0);
            delivered.append(buffer, n);
        }
        // The loop must end on 0, the end of the data, not on a negative result.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(delivered, pcmBytes);
        EXPECT_EQ(in.position(), c.expectedSize);
        // A Read after the end still returns 0 instead of rewinding.
        EXPECT_EQ(in.Read(buffer, sizeof buffer), 0) << "the data is delivered once";
        in.Close();
    }
}

// Other sample sizes and float samples arrive as the same 16-bit samples.
TEST(WaveIn, OtherSampleLayoutsArriveAs16Bit)
{
    QTemporaryDir dir;
    const QByteArray canonical = testaudio::wavFile(testaudio::tones(1000, 2), 2);
    const QString source = dir.filePath("source.wav");
    testsupport::writeFile(source, canonical);
    // sox turns the 16-bit source into 24-bit, 32-bit float and 32-bit integer files. The reader
    // must deliver each one as the original 16-bit bytes, 4000 of them.
    for (const QStringList& layout : {QStringList{"-b", "24"}, QStringList{"-e", "floating-point", "-b", "32"},
                                      QStringList{"-b", "32"}}) {
        SCOPED_TRACE(layout.join(' ').toStdString());
        const QString path = dir.filePath("layout.wav");
        const auto converted = testaudio::runTool("sox", QStringList{source} + layout + QStringList{path});
        ASSERT_EQ(converted.exitCode, 0) << "sox must be installed (scripts/deps): " << converted.err.toStdString();
        TWaveIn in;
        in.setFileName(path);
        QString error;
        ASSERT_TRUE(in.Open(&error)) << error.toStdString();
        EXPECT_EQ(in.bitsPerSample(), 16);
        EXPECT_EQ(in.size(), 4000);
        QByteArray delivered(4000, '\0');
        EXPECT_EQ(in.Read(delivered.data(), delivered.size()), 4000);
        EXPECT_EQ(delivered, canonical.mid(44));
    }
}

TEST(WaveIn, RefusesWhatIsNoPcmWav)
{
    QTemporaryDir dir;
    const QByteArray canonical = testaudio::wavFile(testaudio::tones(10, 2), 2);
    struct Case {
        const char* what;
        QByteArray file;
        QString message;
    };
    const QString refused = QStringLiteral(" is not an audio file that can be read");
    const Case cases[] = {
        {"text", QByteArray(100, 'x'), refused},
        {"no data chunk", canonical.left(36), refused},
        {"data before fmt", chunk("RIFF", "WAVE" + chunk("data", "abcd")), refused},
        {"a format chunk claiming 4 GiB", wavWithHugeFormatClaim(), refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("in.wav");
        testsupport::writeFile(path, c.file);
        TWaveIn in;
        in.setFileName(path);
        QString error;
        EXPECT_FALSE(in.Open(&error));
        // The message starts with the file path, so it names which file was refused.
        EXPECT_TRUE(error.startsWith(path + c.message)) << error.toStdString();
        EXPECT_FALSE(in.isOpen());
    }
    // A file that does not exist fails with a different message from a file that exists but cannot
    // be read.
    TWaveIn missing;
    missing.setFileName(dir.filePath("missing.wav"));
    QString error;
    EXPECT_FALSE(missing.Open(&error));
    EXPECT_TRUE(error.startsWith("Cannot open " + dir.filePath("missing.wav")));
}

} // namespace
