// The player's ID3v2 texts: versions 2, 3 and 4, Latin-1, UTF-16 in either byte order and UTF-8,
// the fall-back frames, and the frames it must pass over.
#include "HandMadeFiles.h"

#include "audioinfo/ID3v2Info.h"

#include <gtest/gtest.h>

namespace {

using namespace infotest;

struct TagCase {
    const char* name;
    QByteArray tag;
    QString title, artist, album, year, genre, comment;
    int track;
};

// Greek and Japanese, and U+4EFF, whose low byte is 0xFF like a byte-order mark's.
const QString kTitle = QStringLiteral("Ωδή στη χαρά 仿 歓喜の歌");

QByteArray comment(const QByteArray& encodingAndLanguage, const QByteArray& rest)
{
    return encodingAndLanguage + rest;
}

std::vector<TagCase> cases()
{
    const QByteArray v3Frames =
        id3v2Frame("TIT2", utf16Body(kTitle)) + id3v2Frame("TPE1", latin1Body(QStringLiteral("  Björk \t")))
        + id3v2Frame("TALB", utf16Body(QStringLiteral("Άλμπουμ"), true))
        + id3v2Frame("TRCK", latin1Body(QStringLiteral("7/12"))) + id3v2Frame("TYER", latin1Body(QStringLiteral("1999")))
        + id3v2Frame("TCON", latin1Body(QStringLiteral("(17)Rock")))
        + id3v2Frame("COMM", comment(QByteArray("\0eng", 4), QByteArray("desc\0A comment", 14)));
    const QByteArray fallbacks =
        id3v2Frame("TIT1", latin1Body(QStringLiteral("Group"))) + id3v2Frame("TOPE", latin1Body(QStringLiteral("Original")))
        + id3v2Frame("TOAL", latin1Body(QStringLiteral("Old album"))) + id3v2Frame("TDRC", latin1Body(QStringLiteral("2004-05-06")))
        + id3v2Frame("TRCK", latin1Body(QStringLiteral("x")))
        + id3v2Frame("COMM", comment(QByteArray("\1eng", 4), utf16Body(QStringLiteral("d")).mid(1) + QByteArray(2, '\0')
                                                             + utf16Body(QStringLiteral("Ünïcödé 日本")).mid(1)));
    const QByteArray version2 =
        id3v2Frame("TT2", latin1Body(QStringLiteral("Old"))) + id3v2Frame("TP1", utf16Body(QStringLiteral("Σ")))
        + id3v2Frame("TAL", latin1Body(QStringLiteral("LP"))) + id3v2Frame("TRK", latin1Body(QStringLiteral("4")))
        + id3v2Frame("TYE", latin1Body(QStringLiteral("1970"))) + id3v2Frame("TCO", latin1Body(QStringLiteral("Jazz")))
        + id3v2Frame("COM", comment(QByteArray("\0eng", 4), QByteArray("\0Said", 5)));
    const QByteArray version4 =
        id3v2Frame("TIT2", "\x03" + kTitle.toUtf8(), true)  // UTF-8
        + id3v2Frame("TXXX", latin1Body(QString(300, u'x')), true)  // synchsafe size above 127
        + id3v2Frame("TPE1", latin1Body(QStringLiteral("After a long frame")), true);
    const QByteArray skipped =
        id3v2Frame("TIT2", latin1Body(QStringLiteral("Packed")), false, 0x80)  // compressed
        + id3v2Frame("TPE1", latin1Body(QStringLiteral("One"))) + id3v2Frame("TPE1", latin1Body(QStringLiteral("Two")))
        + id3v2Frame("TALB", QByteArray("\x02\0A", 3))  // UTF-16BE without a mark
        + QByteArray(4, '\0') + id3v2Frame("TYER", latin1Body(QStringLiteral("1800")));  // behind the padding
    return {
        {"version 3", id3v2Tag(3, v3Frames), kTitle, u"Björk"_qs, u"Άλμπουμ"_qs, u"1999"_qs, u"Rock"_qs, u"A comment"_qs, 7},
        {"fall-back frames", id3v2Tag(3, fallbacks), u"Group"_qs, u"Original"_qs, u"Old album"_qs, u"2004"_qs, {}, u"Ünïcödé 日本"_qs, 0},
        {"version 2", id3v2Tag(2, version2), u"Old"_qs, u"Σ"_qs, u"LP"_qs, u"1970"_qs, u"Jazz"_qs, u"Said"_qs, 4},
        {"version 4", id3v2Tag(4, version4), kTitle, u"After a long frame"_qs, {}, {}, {}, {}, 0},
        {"frames passed over", id3v2Tag(3, skipped), {}, u"Two"_qs, u"A"_qs, {}, {}, {}, 0},
    };
}

TEST(ID3v2Info, ReadsTheFramesThePlayerShows)
{
    Folder folder;
    for (const TagCase& c : cases()) {
        SCOPED_TRACE(c.name);
        audioinfo::TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(folder.file(QStringLiteral("t.mp3"), c.tag + QByteArray(100, '\x20'))));
        EXPECT_TRUE(tag.exists());
        EXPECT_EQ(tag.size(), c.tag.size());
        EXPECT_EQ(tag.title(), c.title);
        EXPECT_EQ(tag.artist(), c.artist);
        EXPECT_EQ(tag.album(), c.album);
        EXPECT_EQ(tag.year(), c.year);
        EXPECT_EQ(tag.genre(), c.genre);
        EXPECT_EQ(tag.comment(), c.comment);
        EXPECT_EQ(tag.track(), c.track);
    }
}

TEST(ID3v2Info, SizesBeyondTheFileAreNotBelieved)
{
    Folder folder;
    // The header says 1 MB, the file has a few hundred bytes: no size, so the audio starts at 0.
    QByteArray tag = id3v2Tag(3, id3v2Frame("TIT2", latin1Body(QStringLiteral("Big"))));
    tag[6] = 0x00;
    tag[7] = 0x40;
    audioinfo::TID3v2 walk;
    ASSERT_TRUE(walk.ReadFromFile(folder.file(QStringLiteral("big.mp3"), tag + QByteArray(300, '\0'))));
    EXPECT_TRUE(walk.exists());
    EXPECT_EQ(walk.size(), 0);
    EXPECT_TRUE(walk.title().isEmpty());

    // A frame claiming 4 GB ends the walk at the end of the file.
    const QByteArray huge = id3v2Tag(3, id3v2Frame("TPE1", latin1Body(QStringLiteral("Kept")))
                                            + QByteArray("TIT2\xFF\xFF\xFF\xFF\0\0\0Cut", 14));
    ASSERT_TRUE(walk.ReadFromFile(folder.file(QStringLiteral("huge.mp3"), huge)));
    EXPECT_EQ(walk.artist(), u"Kept");
    EXPECT_EQ(walk.title(), u"Cut");
}


// What other taggers store that the player once garbled: an unsynchronised version 2.3 tag
// (its UTF-16 byte-order mark FF FE is stored as FF 00 FE), a version 2.4 tag with an extended
// header and a footer, and a version 2.4 frame unsynchronised on its own with a data-length
// indicator.
TEST(ID3v2Info, ReadsUnsynchronisedTagsExtendedHeadersAndFooters)
{
    const auto unsynchronised = [](const QByteArray& bytes) {
        QByteArray out;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            out.append(bytes.at(i));
            if (quint8(bytes.at(i)) == 0xFF && (i + 1 == bytes.size() || quint8(bytes.at(i + 1)) >= 0xE0 || bytes.at(i + 1) == 0))
                out.append('\0');
        }
        return out;
    };
    const auto withFlags = [](QByteArray tag, char flags) {
        tag[5] = flags;
        return tag;
    };
    const QByteArray v3Frames = id3v2Frame("TIT2", utf16Body(kTitle)) + id3v2Frame("TPE1", latin1Body(u"Band"_qs));
    QByteArray v3 = id3v2Tag(3, unsynchronised(v3Frames));
    v3[5] = char(0x80);

    const QByteArray extended("\0\0\0\x06\x01\0", 6);
    const QByteArray v4Frames = id3v2Frame("TIT2", "\x03" + kTitle.toUtf8(), true) + id3v2Frame("TPE1", latin1Body(u"Band"_qs), true);
    QByteArray v4 = withFlags(id3v2Tag(4, extended + v4Frames), 0x50);
    v4 += "3DI" + v4.mid(3, 7);

    // TIT2 in UTF-16: its byte-order mark and U+4EFF hold bytes unsynchronisation changes.
    const QByteArray title = utf16Body(kTitle);
    const QByteArray stored = QByteArray("\0\0\0", 3) + char(title.size()) + unsynchronised(title);
    QByteArray frame = id3v2Frame("TIT2", stored, true);
    frame[9] = 0x03;  // unsynchronised, data-length indicator
    const QByteArray frameLevel = id3v2Tag(4, frame + id3v2Frame("TPE1", latin1Body(u"Band"_qs), true));

    Folder folder;
    for (const QByteArray& tag : {v3, v4, frameLevel}) {
        audioinfo::TID3v2 info;
        ASSERT_TRUE(info.ReadFromFile(folder.file(QStringLiteral("t.mp3"), tag + QByteArray(100, '\x20'))));
        EXPECT_EQ(info.size(), tag.size());
        EXPECT_EQ(info.title(), kTitle);
        EXPECT_EQ(info.artist(), u"Band");
    }
}

} // namespace
