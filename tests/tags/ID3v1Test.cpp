/*
 * Tests TID3v1 against 128-byte tags at the end of a file, built by hand or by its own save.
 * Loading trims the fields and tells version 1.0 from 1.1 (version() gives 1 or 2) by bytes 125
 * and 126; setters cut and convert to single-byte text; a save appends or replaces the last 128
 * bytes, and removal cuts only them. Missing, short or folder paths fail and stay unchanged, a
 * read-only file is still saved, and an append cut short by a size limit is undone. The genre
 * table and its lookups close the file.
 */
#include "tags/Genres.h"
#include "tags/ID3v1.h"

#include "TagFiles.h"
#include "support/FileSizeLimit.h"
#include "support/TempSettings.h"

#include <QFile>
#include <gtest/gtest.h>


using testsupport::readFile;

namespace {

// A 128-byte tag laid out by hand.
QByteArray v1Tag(const QByteArray& title, const QByteArray& comment30, char byte125, char byte126,
                 quint8 genre)
{
    // Offsets: title 3, artist 33, album 63 (30 bytes each), year 93, comment 97 (30 bytes), genre
    // 127; bytes 125 and 126 overwrite the comment's last two. Each replace swaps equal lengths,
    // so the tag stays 128 bytes.
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, 6, "Artist");
    tag.replace(63, 5, "Album");
    tag.replace(93, 4, "1999");
    tag.replace(97, comment30.size(), comment30);
    tag[125] = byte125;
    tag[126] = byte126;
    tag[127] = char(genre);
    return tag;
}

} // namespace

TEST(ID3v1, LoadReadsFieldsAndTellsVersionFromBytes125And126)
{
    // Its last two letters, CD, sit at bytes 125 and 126, so each case but the last overwrites
    // them.
    const QByteArray comment30 = "abcdefghijklmnopqrstuvwxyzABCD";
    struct Case {
        char byte125, byte126;
        int version, track;
        QString comment;
    } cases[] = {
        {'\0', 7, 2, 7, "abcdefghijklmnopqrstuvwxyzAB"},   // ID3v1.1, 28-character comment
        {' ', ' ', 1, 0, "abcdefghijklmnopqrstuvwxyzAB"},   // blanks: v1.0, blanks trimmed
        {'\0', '\0', 1, 0, "abcdefghijklmnopqrstuvwxyzAB"}, // zeros: v1.0
        {' ', 'x', 2, 'x', "abcdefghijklmnopqrstuvwxyzAB"}, // blank marker, non-blank track
        {'C', 'D', 1, 0, "abcdefghijklmnopqrstuvwxyzABCD"}, // a full 30-character comment
    };
    tagtest::Folder folder;
    // A zero at 125 with a nonzero 126 is version 1.1 with a 28-character comment; a blank at 125
    // counts too, so 'x' reads as track 120; blanks or zeros in both keep version 1.0, and only C
    // and D leave all 30 characters.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.byte125) << "/" << int(c.byte126));
        // Trailing blanks, tab and zero are trimmed to Title.
        QByteArray tag = v1Tag("Title  \t\0", comment30, c.byte125, c.byte126, 17);
        const QString path = folder.file("song.mp3", tagtest::audio(1000) + tag);
        TID3v1 id3;
        ASSERT_TRUE(id3.LoadFromFile(path));
        EXPECT_TRUE(id3.exists());
        EXPECT_EQ(id3.version(), c.version);
        EXPECT_EQ(id3.track(), c.track);
        EXPECT_EQ(id3.comment(), c.comment);
        EXPECT_EQ(id3.title(), "Title");
        EXPECT_EQ(id3.artist(), "Artist");
        EXPECT_EQ(id3.album(), "Album");
        EXPECT_EQ(id3.year(), "1999");
        EXPECT_EQ(id3.genre(), 17);
    }
}

// Loading a file with no tag succeeds and clears what the object held: title empty, version 1,
// track 0, genre 255.
TEST(ID3v1, FileWithoutTagLoadsAsEmptyTag)
{
    tagtest::Folder folder;
    TID3v1 id3;
    id3.setTitle("left over");
    ASSERT_TRUE(id3.LoadFromFile(folder.file("plain.mp3", tagtest::audio(500))));
    EXPECT_FALSE(id3.exists());
    EXPECT_EQ(id3.version(), 1);
    EXPECT_EQ(id3.title(), "");
    EXPECT_EQ(id3.track(), 0);
    EXPECT_EQ(id3.genre(), 255);
}

TEST(ID3v1, SetterTrimsAndCutsToTheFieldWidth)
{
    TID3v1 id3;
    // Fields keep at most 30 characters, the year 4, so 2001 AD gives 2001.
    id3.setTitle(QString(40, 'x'));
    EXPECT_EQ(id3.title(), QString(30, 'x'));
    id3.setArtist("Artist \t\r\n");
    EXPECT_EQ(id3.artist(), "Artist");
    id3.setYear("2001 AD");
    EXPECT_EQ(id3.year(), "2001");
    // A blank that lands at the end of the cut is trimmed as well.
    id3.setAlbum(QString(29, 'a') + "  tail");
    EXPECT_EQ(id3.album(), QString(29, 'a'));
    // Single-byte text: Latin-1 letters stay, anything else becomes '?'.
    id3.setComment(QString::fromUtf8("Café Ελλάδα"));
    // Café keeps its é; each of the six Greek letters becomes one '?'.
    EXPECT_EQ(id3.comment(), QString::fromUtf8("Café ??????"));
}

TEST(ID3v1, SaveWritesTheLayout)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(2000);
    const QString path = folder.file("song.mp3", audio);
    TID3v1 id3;
    id3.setTitle(QString(40, 't'));
    id3.setArtist("Artist");
    id3.setAlbum("Album");
    id3.setYear("2004");
    id3.setComment(QString(30, 'c'));
    id3.setTrack(9);
    id3.setGenre(52);
    ASSERT_TRUE(id3.SaveToFile(path));

    const QByteArray file = readFile(path);
    // The file had no tag, so the save appends 128 bytes after unchanged audio.
    ASSERT_EQ(file.size(), audio.size() + 128);
    EXPECT_EQ(file.left(audio.size()), audio);
    const QByteArray tag = file.right(128);
    EXPECT_EQ(tag.left(3), "TAG");
    EXPECT_EQ(tag.mid(3, 30), QByteArray(30, 't'));
    // Unused field bytes are zeros, not blanks.
    EXPECT_EQ(tag.mid(33, 30), QByteArray("Artist") + QByteArray(24, '\0'));
    EXPECT_EQ(tag.mid(63, 30), QByteArray("Album") + QByteArray(25, '\0'));
    EXPECT_EQ(tag.mid(93, 4), "2004");
    // The track overwrites the last two comment characters.
    EXPECT_EQ(tag.mid(97, 28), QByteArray(28, 'c'));
    EXPECT_EQ(tag.at(125), '\0');
    EXPECT_EQ(tag.at(126), 9);
    EXPECT_EQ(quint8(tag.at(127)), 52);
}

// With track 0 the save writes version 1.0 with the default genre 255; after setTrack(7) the same
// file reads as 1.1, and the 13-character comment stays clear of the track bytes.
TEST(ID3v1, TrackDecidesTheVersionReadBack)
{
    tagtest::Folder folder;
    const QString path = folder.file("song.mp3", tagtest::audio(300));
    TID3v1 id3;
    id3.setComment("short comment");
    ASSERT_TRUE(id3.SaveToFile(path));
    TID3v1 back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.version(), 1);
    EXPECT_EQ(back.comment(), "short comment");
    EXPECT_EQ(back.genre(), 255);

    id3.setTrack(7);
    ASSERT_TRUE(id3.SaveToFile(path));
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.version(), 2);
    EXPECT_EQ(back.track(), 7);
    EXPECT_EQ(back.comment(), "short comment");
}

TEST(ID3v1, SaveReplacesAndRemoveCutsOnlyTheTag)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(4096);
    const QString path = folder.file("song.mp3", audio);
    TID3v1 id3;
    id3.setTitle("First");
    ASSERT_TRUE(id3.SaveToFile(path));
    EXPECT_EQ(readFile(path).size(), audio.size() + 128);

    id3.setTitle("Second");
    ASSERT_TRUE(id3.SaveToFile(path));
    // A second save replaces the tag instead of adding one, so the size stays audio + 128.
    EXPECT_EQ(readFile(path).size(), audio.size() + 128);
    TID3v1 back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.title(), "Second");

    ASSERT_TRUE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
    // No tag: nothing to do, and that is a success.
    ASSERT_TRUE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
}

TEST(ID3v1, ReadOnlyFileIsSavedAndRemovedAllTheSame)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(1000);
    const QString path = folder.file("song.mp3", audio);
    // Starts without owner write; the save adds only WriteOwner, and kModeBits limits the
    // comparison to mode bits.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    TID3v1 id3;
    id3.setTitle("Locked");
    ASSERT_TRUE(id3.SaveToFile(path));
    EXPECT_EQ(readFile(path).size(), audio.size() + 128);
    EXPECT_EQ(QFile::permissions(path) & tagtest::kModeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    ASSERT_TRUE(id3.RemoveFromFile(path));
    EXPECT_EQ(readFile(path), audio);
}

// A tag that cannot be appended whole (here: the file-size limit, as a full disk would) is not
// left half-written at the end of the file.
TEST(ID3v1, FailedAppendLeavesTheFileUnchanged)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(8192);
    const QString path = folder.file("song.mp3", audio);

    // Caps the file 50 bytes above the audio, so the 128-byte append cannot finish; lift()
    // restores the limit before the checks.
    testsupport::FileSizeLimit full(rlim_t(audio.size() + 50));
    TID3v1 id3;
    id3.setTitle("Too late");
    const bool saved = id3.SaveToFile(path);
    full.lift();

    EXPECT_FALSE(saved);
    // The partly appended bytes must be gone.
    EXPECT_EQ(readFile(path), audio);
}

TEST(ID3v1, BadFilesGiveFalseAndStayUnchanged)
{
    tagtest::Folder folder;
    const QByteArray shortFile = tagtest::audio(127);
    // A missing file, one a byte shorter than a tag, and a folder: every operation fails.
    const QString cases[] = {
        folder.path("missing.mp3"),
        folder.file("short.mp3", shortFile),
        folder.path(""),  // the folder itself
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        TID3v1 id3;
        EXPECT_FALSE(id3.LoadFromFile(path));
        EXPECT_FALSE(id3.exists());
        id3.setTitle("x");
        EXPECT_FALSE(id3.SaveToFile(path));
        EXPECT_FALSE(id3.RemoveFromFile(path));
    }
    // Failed saves neither create the missing file nor change the short one.
    EXPECT_FALSE(QFile::exists(folder.path("missing.mp3")));
    EXPECT_EQ(readFile(folder.path("short.mp3")), shortFile);
}

TEST(ID3v1, GenreTable)
{
    const QStringList& names = ID3Genres();
    ASSERT_EQ(names.size(), 148);
    EXPECT_EQ(names.first(), "Blues");
    EXPECT_EQ(names.last(), "Synthpop");
    EXPECT_EQ(names.at(17), "Rock");
    EXPECT_EQ(names.at(67), "Psychadelic");
    EXPECT_EQ(names.at(92), "Progessive Rock");
    EXPECT_EQ(names.at(123), "A capella");
    EXPECT_EQ(names.at(136), "Christian Gangsta Rap");
    // A copy is de-duplicated because names is a const reference; 0 removed means each name is
    // unique.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
    // Out-of-range indexes give an empty name; an unknown name gives 255, the genre an untagged
    // file reports.
    EXPECT_EQ(ID3GenreName(255), "");
    EXPECT_EQ(ID3GenreName(-1), "");
    EXPECT_EQ(ID3GenreIndex("Drum & Bass"), 127);
    EXPECT_EQ(ID3GenreIndex("Polka Punk"), 255);
}
