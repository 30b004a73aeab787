/*
 * Tests TID3v2, which builds a version 2.3 tag with tagBytes and puts it in front of the audio. A
 * save writes text frames in a fixed order under a synchsafe size with no padding and replaces a
 * version 3 or 4 tag; removal cuts the tag. Loading reads versions 2.3 and 2.4, track counts,
 * genre prefixes, extended headers, unsynchronisation and footers, and shows nothing when sizes
 * overrun. Failed calls, from missing files to a file-size limit, leave the file and folder as
 * they were. Expected bytes come from id3Frame, id3Header and id3Tag.
 */
#include "tags/ID3v2.h"

#include "TagFiles.h"
#include "support/TempSettings.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <gtest/gtest.h>


using tagtest::id3Frame;
using tagtest::id3Header;
using tagtest::id3Tag;
using testsupport::readFile;

namespace {

// Bytes 6 to 9 of a tag header hold its size.
QByteArray sizeBytes(const QByteArray& tag)
{
    return tag.mid(6, 4);
}

// Each value becomes one byte; values above 255 lose their high bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

} // namespace

TEST(ID3v2, SaveWritesSevenFramesInTableOrderWithoutPadding)
{
    // The setters run in reverse, yet frames come out TIT2, TPE1, TALB, TRCK, TYER, TCON, COMM, so
    // the call order does not decide the frame order.
    TID3v2 id3;
    id3.setComment("Nice");
    id3.setGenre("Rock");
    id3.setYear("1999");
    id3.setTrack(12);
    id3.setAlbum("Album");
    id3.setArtist("Artist");
    id3.setTitle("Title");
    // Each body starts with encoding byte 0; COMM adds the language eng and an empty description
    // ended by a zero.
    const QByteArray frames = id3Frame("TIT2", QByteArray("\0Title", 6))
        + id3Frame("TPE1", QByteArray("\0Artist", 7)) + id3Frame("TALB", QByteArray("\0Album", 6))
        + id3Frame("TRCK", QByteArray("\0" "12", 3)) + id3Frame("TYER", QByteArray("\0" "1999", 5))
        + id3Frame("TCON", QByteArray("\0Rock", 5))
        + id3Frame("COMM", QByteArray("\0eng\0Nice", 9));
    // No padding: the header size equals the frames' length.
    EXPECT_EQ(id3.tagBytes(), id3Header(3, quint32(frames.size())) + frames);

    // Empty fields and track 0 make no frame; no frame at all is a bare header of size 0.
    TID3v2 empty;
    EXPECT_EQ(empty.tagBytes(), id3Header(3, 0));
}

TEST(ID3v2, HeaderSizeIsSynchsafe)
{
    TID3v2 example;
    example.setTitle("Track-01");
    example.setArtist("Unknown Artist");
    example.setAlbum("Unknown Album");
    example.setGenre("Unknown Genre");
    // Each frame is 10 header bytes, 1 encoding byte and the text: 19 + 25 + 24 + 24 = 92, below
    // 128, so only the last size byte is set.
    EXPECT_EQ(sizeBytes(example.tagBytes()), bytes({0, 0, 0, 92}));

    // One title frame of (length + 11) bytes.
    struct Case {
        int frameBytes;
        QByteArray size;
    } cases[] = {{300, bytes({0, 0, 2, 44})}, {20000, bytes({0, 1, 28, 32})}};
    for (const Case& c : cases) {
        TID3v2 id3;
        id3.setTitle(QString(c.frameBytes - 11, 'x'));
        const QByteArray tag = id3.tagBytes();
        EXPECT_EQ(tag.size(), 10 + c.frameBytes);
        EXPECT_EQ(sizeBytes(tag), c.size);
    }
}

TEST(ID3v2, SaveLoadRoundTripAndRemove)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(5000);
    const QString path = folder.file("song.mp3", audio);
    TID3v2 id3;
    // The trailing blanks do not come back: the title reads as Title.
    id3.setTitle("Title  ");
    id3.setArtist("Artist");
    id3.setAlbum("Album");
    id3.setTrack(3);
    id3.setYear("2002");
    id3.setGenre("Pop");
    id3.setComment("A comment");
    ASSERT_TRUE(id3.SaveToFile(path));
    const QByteArray tag = id3.tagBytes();
    EXPECT_EQ(readFile(path), tag + audio);

    TID3v2 back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_TRUE(back.exists());
    EXPECT_EQ(back.version(), 3);
    // size() counts header and frames, so it equals the length of tagBytes.
    EXPECT_EQ(back.size(), tag.size());
    EXPECT_EQ(back.title(), "Title");
    EXPECT_EQ(back.artist(), "Artist");
    EXPECT_EQ(back.album(), "Album");
    EXPECT_EQ(back.track(), 3);
    EXPECT_EQ(back.year(), "2002");
    EXPECT_EQ(back.genre(), "Pop");
    EXPECT_EQ(back.comment(), "A comment");

    // A second save replaces the tag, the audio stays.
    id3.setTitle("Other");
    // An empty comment drops the COMM frame.
    id3.setComment("");
    ASSERT_TRUE(id3.SaveToFile(path));
    EXPECT_EQ(readFile(path), id3.tagBytes() + audio);

    ASSERT_TRUE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
    // Without a tag the file still loads: exists() is false and size 0.
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_FALSE(back.exists());
    EXPECT_EQ(back.size(), 0);
    // Nothing left to remove: false, file untouched.
    EXPECT_FALSE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
}

TEST(ID3v2, LoadReadsFrameValues)
{
    struct Case {
        const char* what;
        QByteArray frames;
        QString title;
        int track;
        QString genre;
        QString comment;
    } cases[] = {
        {"track with count", id3Frame("TRCK", QByteArray("\0" "5/12", 5)), "", 5, "", ""},
        {"track not a number", id3Frame("TRCK", QByteArray("\0five", 5)), "", 0, "", ""},
        {"track too large for a byte", id3Frame("TRCK", QByteArray("\0" "300", 4)), "", 0, "", ""},
        {"genre with index", id3Frame("TCON", QByteArray("\0(17)Rock", 9)), "", 0, "Rock", ""},
        {"genre index alone", id3Frame("TCON", QByteArray("\0(17)", 5)), "", 0, "", ""},
        {"genre nested", id3Frame("TCON", QByteArray("\0(4)(17)Disco", 13)), "", 0, "Disco", ""},
        {"blanks and terminator", id3Frame("TIT2", QByteArray("\0  Title \0", 10)), "Title", 0, "", ""},
        {"first 250 bytes", id3Frame("TIT2", '\0' + QByteArray(299, 'a')), QString(249, 'a'), 0, "", ""},
        {"later frame wins", id3Frame("TIT2", QByteArray("\0One", 4)) + id3Frame("TIT2", QByteArray("\0Two", 4)),
         "Two", 0, "", ""},
        {"unknown frames skipped", id3Frame("TXXX", QByteArray(40, 'z')) + id3Frame("TIT2", QByteArray("\0T", 2)),
         "T", 0, "", ""},
        {"comment", id3Frame("COMM", QByteArray("\0eng\0Hello ", 11)), "", 0, "", "Hello"},
        {"padding ends the walk", id3Frame("TIT2", QByteArray("\0A", 2)) + QByteArray(10, '\0')
             + id3Frame("TALB", QByteArray("\0B", 2)), "A", 0, "", ""},
        {"absurd body size", id3Frame("TIT2", QByteArray("\0A", 2)) + QByteArray("TALB\xff\xff\xff\xf0\0\0", 10),
         "A", 0, "", ""},
    };
    tagtest::Folder folder;
    // A slash ends the track number; text or a number above 255 gives 0; a genre keeps the name
    // after its parenthesised indexes, or nothing; a 300-byte body yields the 249 characters after
    // its encoding byte; the later TIT2 wins; zeros end the walk before TALB; and TALB's
    // impossible size still leaves the title A.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.file("song.mp3", id3Tag(c.frames, 20) + tagtest::audio(100));
        TID3v2 id3;
        ASSERT_TRUE(id3.LoadFromFile(path));
        EXPECT_TRUE(id3.exists());
        EXPECT_EQ(id3.title(), c.title);
        EXPECT_EQ(id3.track(), c.track);
        EXPECT_EQ(id3.genre(), c.genre);
        EXPECT_EQ(id3.comment(), c.comment);
    }
}

// The disc's track count rides in TRCK after a slash, both ways; a count without a track
// number is no TRCK frame at all.
TEST(ID3v2, TrackCountIsWrittenAfterTheSlashAndReadBack)
{
    struct Case {
        int track, total;
        QByteArray frames;
    } cases[] = {
        {3, 12, id3Frame("TRCK", QByteArray("\0" "3/12", 5))},
        {3, 0, id3Frame("TRCK", QByteArray("\0" "3", 2))},
        {0, 12, {}},
    };
    tagtest::Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames.toStdString());
        TID3v2 id3;
        // A total without a track makes no TRCK frame and reads back as 0; a total of 0 writes the
        // track alone.
        id3.setTrack(quint8(c.track));
        id3.setTrackTotal(quint8(c.total));
        EXPECT_EQ(id3.tagBytes(), id3Header(3, c.frames.size()) + c.frames);
        const QString path = folder.file("song.mp3", tagtest::audio(100));
        ASSERT_TRUE(id3.SaveToFile(path));
        TID3v2 back;
        ASSERT_TRUE(back.LoadFromFile(path));
        EXPECT_EQ(back.track(), c.track);
        EXPECT_EQ(back.trackTotal(), c.track != 0 ? c.total : 0);
    }
}

// Version 2.4 tags are read like 2.3 ones (an editor that showed them empty and saved them back
// erased them); a tag whose size overruns the file shows nothing.
TEST(ID3v2, Version4IsReadAndOverrunningSizesGiveEmptyFields)
{
    const QByteArray frames = id3Frame("TIT2", QByteArray("\0Title", 6));
    const QByteArray audio = tagtest::audio(300);
    tagtest::Folder folder;

    const QString v4 = folder.file("v4.mp3", id3Header(4, quint32(frames.size())) + frames + audio);
    TID3v2 id3;
    ASSERT_TRUE(id3.LoadFromFile(v4));
    EXPECT_TRUE(id3.exists());
    // The version is kept as 4 on load while the title frame is still read.
    EXPECT_EQ(id3.version(), 4);
    EXPECT_EQ(id3.size(), 10 + frames.size());
    EXPECT_EQ(id3.title(), "Title");

    // Saving over it puts a version 3 tag in place of the old one and keeps the audio after it.
    id3.setTitle("New");
    ASSERT_TRUE(id3.SaveToFile(v4));
    EXPECT_EQ(readFile(v4), id3.tagBytes() + audio);

    // The header claims 100000 bytes, more than the file holds: the load succeeds but the tag
    // reads as empty, size 0 and no title.
    const QString overrun = folder.file("overrun.mp3", id3Header(3, 100000) + frames + audio);
    ASSERT_TRUE(id3.LoadFromFile(overrun));
    EXPECT_TRUE(id3.exists());
    EXPECT_EQ(id3.version(), 3);
    EXPECT_EQ(id3.size(), 0);
    EXPECT_EQ(id3.title(), "");
}

TEST(ID3v2, SaveToFileWithoutTagPutsTheTagInFront)
{
    tagtest::Folder folder;
    // A file with only an ID3v1 tag at its end: all of it follows the new tag.
    const QByteArray whole = tagtest::audio(700) + "TAG" + QByteArray(125, ' ');
    const QString path = folder.file("song.mp3", whole);
    TID3v2 id3;
    id3.setArtist("Artist");
    ASSERT_TRUE(id3.SaveToFile(path));
    EXPECT_EQ(readFile(path), id3.tagBytes() + whole);
}

TEST(ID3v2, NonLatinTextIsWrittenAsUtf16AndReadBack)
{
    tagtest::Folder folder;
    const QString path = folder.file("song.mp3", tagtest::audio(100));
    TID3v2 id3;
    id3.setTitle(QString::fromUtf8("東京の夜"));
    id3.setArtist(QString::fromUtf8("Μίκης Θεοδωράκης"));
    id3.setAlbum(QString::fromUtf8("Café"));  // Latin-1: stays single-byte
    id3.setComment(QString::fromUtf8("Привет, мир 🎵"));
    ASSERT_TRUE(id3.SaveToFile(path));

    const QByteArray file = readFile(path);
    // Encoding byte 1 and a UTF-16 byte-order mark precede the title's text.
    const QByteArray utf16Title("\x01\xff\xfe\x71\x67\xac\x4e\x6e\x30\x1c\x59", 11);
    // mid(10, 21) takes the 10-byte frame header and 11-byte body after the tag header, so the
    // title must be the first frame.
    EXPECT_EQ(file.mid(10, 10 + utf16Title.size()), id3Frame("TIT2", utf16Title));
    // Latin-1 text keeps encoding 0, with é as the single byte E9.
    EXPECT_TRUE(file.contains(id3Frame("TALB", QByteArray("\0Caf\xe9", 5))));

    TID3v2 back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.title(), id3.title());
    EXPECT_EQ(back.artist(), id3.artist());
    EXPECT_EQ(back.album(), id3.album());
    EXPECT_EQ(back.comment(), id3.comment());
}

TEST(ID3v2, ReadOnlyFileIsSavedAndKeepsItsOtherPermissions)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(1000);
    const QString path = folder.file("song.mp3", audio);
    // No write bit at all to start; the save adds only WriteOwner.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TID3v2 id3;
    id3.setTitle("Locked");
    ASSERT_TRUE(id3.SaveToFile(path));
    EXPECT_EQ(readFile(path), id3.tagBytes() + audio);
    EXPECT_EQ(QFile::permissions(path) & tagtest::kModeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Group write, set before removal, must survive it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    ASSERT_TRUE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
    EXPECT_EQ(QFile::permissions(path) & tagtest::kModeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // Only the song remains: no temporary file is left behind.
    EXPECT_EQ(folder.entries(), QStringList{"song.mp3"});
}

TEST(ID3v2, BadFilesGiveFalseAndStayUnchanged)
{
    tagtest::Folder folder;
    const QByteArray tiny("ID3\x03", 4);
    const QString cases[] = {
        folder.path("missing.mp3"),
        folder.file("tiny.mp3", tiny),  // header cannot be read
        folder.path(""),               // the folder itself
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        TID3v2 id3;
        EXPECT_FALSE(id3.LoadFromFile(path));
        EXPECT_FALSE(id3.exists());
        id3.setTitle("x");
        EXPECT_FALSE(id3.SaveToFile(path));
        EXPECT_FALSE(id3.RemoveFromFile(path));
    }
    // No failed call creates missing.mp3 or changes tiny.mp3.
    EXPECT_EQ(readFile(folder.path("tiny.mp3")), tiny);
    EXPECT_EQ(folder.entries(), QStringList{"tiny.mp3"});
}

// A write that fails half-way (here: the file-size limit, as a full disk would) leaves the
// original file whole and no temporary file behind.
TEST(ID3v2, FailedRebuildLeavesTheOriginalUntouched)
{
    tagtest::Folder folder;
    // 256 KiB of audio already exceeds the 64 KiB limit below, so rewriting the file cannot
    // finish.
    const QByteArray original = id3Tag(id3Frame("TIT2", QByteArray("\0Old", 4))) + tagtest::audio(256 * 1024);
    const QString path = folder.file("song.mp3", original);

    testsupport::FileSizeLimit full(64 * 1024);
    TID3v2 id3;
    id3.setTitle("New");
    const bool saved = id3.SaveToFile(path);
    const bool removed = id3.RemoveFromFile(path);
    full.lift();

    EXPECT_FALSE(saved);
    EXPECT_FALSE(removed);
    EXPECT_EQ(readFile(path), original);
    // Neither failed call leaves a temporary file.
    EXPECT_EQ(folder.entries(), QStringList{"song.mp3"});
}

namespace {

// The tag's bytes as an unsynchronising writer stores them: a zero after every 0xFF that is
// followed by 0xE0 or more, by a zero, or by nothing.
QByteArray unsynchronised(const QByteArray& bytes)
{
    // 41 FF at the tag's end becomes 41 FF 00, FF FE becomes FF 00 FE, and FF 41 stays.
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        if (quint8(bytes.at(i)) == 0xFF && (i + 1 == bytes.size() || quint8(bytes.at(i + 1)) >= 0xE0 || bytes.at(i + 1) == 0))
            out.append('\0');
    }
    return out;
}

QByteArray withFlags(QByteArray header, int flags)
{
    // Byte 5 holds the flags: 0x80 unsynchronisation, 0x40 extended header, 0x10 a footer in
    // version 2.4.
    header[5] = char(flags);
    return header;
}

} // namespace

// Tags other writers make: an extended header, unsynchronisation, both; and a version 4 tag
// with a footer, whose 10 footer bytes belong to the tag when it is replaced.
TEST(ID3v2, ExtendedHeaderUnsynchronisationAndFooterAreRead)
{
    // UTF-16 (a byte-order mark of FF FE) and a Latin-1 ÿ: bytes unsynchronisation changes.
    const QByteArray frames = id3Frame("TIT2", QByteArray("\x01\xFF\xFE" "B\0j\0\xF6\0r\0k\0", 13))
        + id3Frame("TPE1", QByteArray("\0Art\xFF", 5)) + id3Frame("TRCK", QByteArray("\0" "7/9", 4));
    // The same frames reordered so the TPE1 body, ending in 0xFF, is the tag's last byte and needs
    // a zero after it.
    const QByteArray lastByteFF = id3Frame("TRCK", QByteArray("\0" "7/9", 4))
        + id3Frame("TIT2", QByteArray("\x01\xFF\xFE" "B\0j\0\xF6\0r\0k\0", 13)) + id3Frame("TPE1", QByteArray("\0Art\xFF", 5));
    // The size field does not count itself: 4 + 6 = 10 bytes.
    const QByteArray extended("\0\0\0\x06\0\0\0\0\0\0", 10);  // size 6: flags and padding size
    const QByteArray audio = tagtest::audio(400);
    struct Case {
        const char* what;
        int flags;
        QByteArray body;  // as stored after the header
    } cases[] = {
        {"extended header", 0x40, extended + frames},
        {"unsynchronised", 0x80, unsynchronised(frames)},
        {"unsynchronised with extended header", 0xC0, unsynchronised(extended + frames)},
        {"unsynchronised, the last byte 0xFF", 0x80, unsynchronised(lastByteFF)},
    };
    tagtest::Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header size counts the stored bytes, inserted zeros and extended header included.
        const QString path = folder.file("v3.mp3", withFlags(id3Header(3, quint32(c.body.size())), c.flags) + c.body + audio);
        TID3v2 id3;
        ASSERT_TRUE(id3.LoadFromFile(path));
        EXPECT_EQ(id3.size(), 10 + c.body.size());
        EXPECT_EQ(id3.title(), QString::fromUtf8("Björk"));
        EXPECT_EQ(id3.artist(), QString::fromUtf8("Artÿ"));
        EXPECT_EQ(id3.track(), 7);
        id3.setAlbum("Saved");
        ASSERT_TRUE(id3.SaveToFile(path));
        // The whole old tag, extended header and inserted zeros included, is replaced, with the
        // audio unchanged after it.
        EXPECT_EQ(readFile(path), id3.tagBytes() + audio);
    }

    const QByteArray v4frames = id3Frame("TIT2", QByteArray("\x03Title", 6));
    // The footer repeats the header with 3DI in place of ID3; both carry flag 0x10.
    const QByteArray footer = "3DI" + id3Header(4, quint32(v4frames.size())).mid(3);
    const QString v4 = folder.file("v4.mp3", withFlags(id3Header(4, quint32(v4frames.size())), 0x10) + v4frames
                                                 + withFlags(footer, 0x10) + audio);
    TID3v2 id3;
    ASSERT_TRUE(id3.LoadFromFile(v4));
    // With a footer the tag spans header, frames and 10 footer bytes.
    EXPECT_EQ(id3.size(), 10 + v4frames.size() + 10);
    id3.setTitle("New");
    ASSERT_TRUE(id3.SaveToFile(v4));
    EXPECT_EQ(readFile(v4), id3.tagBytes() + audio);
    ASSERT_TRUE(id3.RemoveFromFile(v4));
    // Removal cuts the footer too, leaving only the audio.
    EXPECT_EQ(readFile(v4), audio);
}
