// Ogg Vorbis: the identification header, the comments (UTF-8, upper-cased keys, fall-backs),
// the last page's granule position as the length, and an ID3v2 tag in front stepped over.
#include "HandMadeFiles.h"

#include "audioinfo/TOggVorbis.h"

#include <gtest/gtest.h>

namespace {

using namespace infotest;

TEST(OggVorbis, LastGranuleGivesTheLengthAndCommentsTheTexts)
{
    // Keys arrive in mixed case ("title", "Performer"). "Performer" stands in for a missing
    // ARTIST. The second ALBUM is the one expected. Entries without '=' or with an empty key must
    // be passed over without harm.
    const QList<QByteArray> comments = {
        "title=Ωδή στη χαρά 歓喜の歌", "Performer=Orchestra", "ALBUM=  Άλμπουμ  ", "TRACKNUMBER=5/12",
        "DATE=2001", "GENRE=Classical", "DESCRIPTION=Said once", "NOEQUALS", "=empty key",
        "ALBUM=Second album"};
    // The last granule, 441000 samples at 44100 Hz, gives 10 s.
    const QByteArray ogg = oggVorbis(2, 44100, 128000, comments, 441000, 9000);
    Folder folder;
    TOggVorbis reader;
    ASSERT_TRUE(reader.ReadFromFile(folder.file(QStringLiteral("t.ogg"), ogg)));
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.nominalBitRate(), 128);
    EXPECT_EQ(reader.samples(), 441000u);
    EXPECT_DOUBLE_EQ(reader.duration(), 10.0);
    // Bit rate is file bytes × 8 / seconds / 1000, i.e. size / 10 / 125 for this 10-second file.
    EXPECT_EQ(reader.bitRate(), qRound(ogg.size() / 10.0 / 125));
    EXPECT_EQ(reader.title(), QStringLiteral("Ωδή στη χαρά 歓喜の歌"));
    EXPECT_EQ(reader.artist(), u"Orchestra");
    EXPECT_EQ(reader.album(), u"Second album");
    EXPECT_EQ(reader.track(), 5);
    EXPECT_EQ(reader.year(), u"2001");
    EXPECT_EQ(reader.genre(), u"Classical");
    EXPECT_EQ(reader.comment(), u"Said once");
    EXPECT_TRUE(reader.vendor().startsWith(u"Xiph.Org"));
}

TEST(OggVorbis, HeaderValuesDecideValidity)
{
    struct Case {
        const char* name;
        quint8 channels;
        quint32 rate;
        quint64 granule;
        bool valid;
        double duration;
    };
    // Invalid files still report a duration when the rate allows one: three channels give 1.0 s,
    // 4000 samples give 0.0907 s (below the 0.1 s minimum). A zero rate gives 0 rather than a
    // division.
    const Case cases[] = {
        {"96 kHz keeps its rate", 2, 96000, 96000 * 3, true, 3.0},
        {"192 kHz mono", 1, 192000, 192000, true, 1.0},
        {"three channels", 3, 44100, 44100, false, 1.0},
        {"no rate", 2, 0, 44100, false, 0.0},
        {"shorter than 0.1 s", 2, 44100, 4000, false, 4000.0 / 44100},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOggVorbis reader;
        const QByteArray ogg = oggVorbis(c.channels, c.rate, 0, {}, c.granule, 3000);
        EXPECT_EQ(reader.ReadFromFile(folder.file(QStringLiteral("t.ogg"), ogg)), c.valid);
        // The rate is read back even when the file is judged invalid.
        EXPECT_EQ(reader.sampleRate(), c.rate);
        EXPECT_NEAR(reader.duration(), c.duration, 1e-9);
    }
}

TEST(OggVorbis, Id3v2TagInFrontIsSteppedOverAndLongCommentsEndAtAWholeCharacter)
{
    // 300 bytes of two-byte characters: the value is cut at 250 bytes, which is 124 of them.
    const QByteArray longTitle = "TITLE=" + QString(150, u'λ').toUtf8();
    const QByteArray tag = id3v2Tag(3, id3v2Frame("TIT2", latin1Body(QStringLiteral("ID3"))));
    // The tag sits before the first Ogg page. Duration is 44100 granules / 22050 Hz = 2 s.
    const QByteArray ogg = tag + oggVorbis(1, 22050, 64000, {longTitle, "ARTIST=A"}, 22050 * 2, 4000);
    Folder folder;
    TOggVorbis reader;
    ASSERT_TRUE(reader.ReadFromFile(folder.file(QStringLiteral("tagged.ogg"), ogg)));
    // Ogg parsing starts right after the ID3v2 tag, so the offset equals the tag's length.
    EXPECT_EQ(reader.startOffset(), tag.size());
    EXPECT_DOUBLE_EQ(reader.duration(), 2.0);
    EXPECT_EQ(reader.title(), QString(122, u'λ'));
    EXPECT_EQ(reader.artist(), u"A");
}

} // namespace
