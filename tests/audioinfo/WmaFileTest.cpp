// WMA: the ASF header objects give rate, channels, bit rate and play time; the content
// description and the extended content description give the texts.
#include "HandMadeFiles.h"

#include "audioinfo/TWMAfile.h"

#include <gtest/gtest.h>

namespace {

using namespace infotest;

QByteArray wma(const QList<QByteArray>& objects, int audioBytes = 40000)
{
    // The audio filler counts in the file size, which broadcast files are timed by.
    return asfHeader(objects) + QByteArray(audioBytes, '\x5A');
}

TEST(WmaFile, HeaderObjectsGiveFormatAndTexts)
{
    // The expected track is 6, from the string WM/Track, not 7 from the DWORD (type 3)
    // WM/TrackNumber. " wm/AlbumTitle " must match despite its spaces and case. The byte-array
    // (type 1) picture is skipped. WM/Author "Σύνθεση" is expected as the artist over the content
    // description's "Plain".
    const QList<AsfDescriptor> descriptors = {
        {QStringLiteral("WM/TrackNumber"), 3, le32(7)},  // a number before the album
        {QStringLiteral(" wm/AlbumTitle "), 0, asfUtf16(QStringLiteral("Άλμπουμ 日本"))},
        {QStringLiteral("WM/Track"), 0, asfUtf16(QStringLiteral("6"))},
        {QStringLiteral("WM/Year"), 0, asfUtf16(QStringLiteral("2003"))},
        {QStringLiteral("WM/Genre"), 0, asfUtf16(QStringLiteral("Pop"))},
        {QStringLiteral("WM/Picture"), 1, QByteArray(3000, '\x01')},
        {QStringLiteral("WM/Author"), 0, asfUtf16(QStringLiteral("Σύνθεση"))},
    };
    // Play duration is 81000000 × 100 ns = 8.1 s; minus the 3100 ms preroll that gives 5.0 s.
    // 128000 bit/s reads as 128 kbit/s.
    const QByteArray file = wma({asfFileProperties(128000, 5 * 10000000ull + 31000000, 3100),
                                 asfContentDescription(QStringLiteral("Τίτλος 歌"), QStringLiteral("Plain"),
                                                       QStringLiteral("Notes")),
                                 asfExtendedContentDescription(descriptors),
                                 asfStreamProperties(2, 44100, 16000)});
    Folder folder;
    TWMAfile reader;
    ASSERT_TRUE(reader.ReadFromFile(folder.file(QStringLiteral("t.wma"), file)));
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.bitRate(), 128);
    EXPECT_EQ(reader.maxBitRate(), 128000u);
    EXPECT_NEAR(reader.duration(), 5.0, 1e-9);
    EXPECT_EQ(reader.title(), QStringLiteral("Τίτλος 歌"));
    EXPECT_EQ(reader.artist(), QStringLiteral("Σύνθεση"));
    EXPECT_EQ(reader.album(), QStringLiteral("Άλμπουμ 日本"));
    EXPECT_EQ(reader.track(), 6);
    EXPECT_EQ(reader.year(), u"2003");
    EXPECT_EQ(reader.genre(), u"Pop");
    EXPECT_EQ(reader.comment(), u"Notes");
}

TEST(WmaFile, FormatRangesAndBroadcastFiles)
{
    struct Case {
        const char* name;
        quint32 maxBitRate;
        quint32 flags;
        quint16 channels;
        quint32 rate;
        quint32 bytesPerSecond;
        bool valid;
    };
    // Flag bit 1 marks a broadcast file, timed by file size × 8 / max bit rate. The others get
    // 40000000 × 100 ns − 1000 ms = 3.0 s. The failing cases bound channels, rate, bytes per
    // second and a zero bit rate.
    const Case cases[] = {
        {"96 kHz", 192000, 2, 2, 96000, 24000, true},
        {"broadcast: timed by size over bit rate", 64000, 1, 1, 22050, 8000, true},
        {"three channels", 128000, 2, 3, 44100, 16000, false},
        {"no bit rate", 0, 2, 2, 44100, 16000, false},
        {"rate below 8000", 128000, 2, 2, 7999, 16000, false},
        {"bytes per second above 39999", 128000, 2, 2, 44100, 40000, false},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = wma({asfFileProperties(c.maxBitRate, 40000000, 1000, c.flags),
                                     asfStreamProperties(c.channels, c.rate, c.bytesPerSecond)});
        TWMAfile reader;
        EXPECT_EQ(reader.ReadFromFile(folder.file(QStringLiteral("t.wma"), file)), c.valid);
        if (c.valid) {
            EXPECT_NEAR(reader.duration(), (c.flags & 1) ? file.size() * 8.0 / c.maxBitRate : 3.0, 1e-9);
        }
    }
}

TEST(WmaFile, ObjectTooSmallToBeOneEndsTheWalk)
{
    // A zero-sized object would keep the walk in place; the objects after it are not reached.
    const QByteArray stuck = asfGuid("{75B22633-668E-11CF-A6D9-00AA0062CE6C}") + le64(0);
    QByteArray header = asfHeader({asfFileProperties(128000, 40000000, 0), stuck,
                                   asfStreamProperties(2, 44100, 16000)});
    // Bytes 24–27 of the header object hold its object count, just after its 16-byte GUID and
    // 8-byte size.
    header.replace(24, 4, le32(0xFFFFFFFF));  // and it claims four billion objects
    Folder folder;
    TWMAfile reader;
    EXPECT_FALSE(reader.ReadFromFile(folder.file(QStringLiteral("stuck.wma"), header + QByteArray(1000, '\0'))));
    // The file properties before the bad object were read, but the stream properties after it were
    // not, so channels stay 0 and the read fails.
    EXPECT_EQ(reader.maxBitRate(), 128000u);
    EXPECT_EQ(reader.channels(), 0);
}

} // namespace
