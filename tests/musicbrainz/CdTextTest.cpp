/*
 * Checks that cue-sheet text becomes album and track names, with the album performer as the
 * fallback for tracks, bad characters and quotes handled, Latin-1 bytes converted and overlong
 * names cut. The first two tests call the parser directly. The third registers a cue sheet and its
 * BIN file as a drive with AddCDImage, finds it with GetCDList, opens it with GetCDHandle and
 * reads the names with readDiscText, which works only while that handle is open.
 */
#include "cdaudio/CdAudio.h"
#include "cdaudio/CdText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cdaudio::CdText;
using cdaudio::cueSheetText;

TEST(CdText, CueSheetTitlesAndPerformersOfAlbumAndTracks)
{
    // Lines mix CRLF and LF endings and upper and lower case keywords, and the REM line is
    // skipped.
    const CdText text = cueSheetText(
        "REM GENRE Rock\r\n"
        "PERFORMER \"Various Artists\"\r\n"
        "title \"Summer Mix: 2026\"\n"
        "FILE \"mix.bin\" BINARY\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    TITLE \"First Song\"\r\n"
        "    PERFORMER \"Band One\"\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    TITLE Unquoted words\r\n"
        "    INDEX 01 00:13:25\r\n"
        "  TRACK 03 AUDIO\r\n"
        "    TITLE \"Tab\there \x01 and an open quote\r\n"
        "  TRACK xx AUDIO\r\n"
        "    TITLE \"Nobody's\"\r\n");
    EXPECT_EQ(text.performer, "Various Artists");
    EXPECT_EQ(text.title, "Summer Mix: 2026");
    EXPECT_EQ(text.trackTitle(1), "First Song");
    EXPECT_EQ(text.trackPerformer(1), "Band One");
    // Without quotes only the first word of the title is taken.
    EXPECT_EQ(text.trackTitle(2), "Unquoted");
    EXPECT_EQ(text.trackPerformer(2), "Various Artists");  // the album's
    // The tab and the control byte each become a space, and the unclosed quote runs to the end of
    // the line.
    EXPECT_EQ(text.trackTitle(3), "Tab here   and an open quote");
    // "TRACK xx" has no number, so its title is dropped and only three tracks are kept.
    EXPECT_EQ(text.trackTitle(4), "");
    EXPECT_EQ(text.tracks.size(), 3u);
    EXPECT_FALSE(text.empty());
}

TEST(CdText, SheetWithoutNamesAndLatin1Sheet)
{
    EXPECT_TRUE(cueSheetText("FILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n").empty());
    EXPECT_TRUE(cueSheetText("").empty());
    // A byte that is not valid UTF-8 is read as Latin-1: 0xE9 becomes the two UTF-8 bytes of é.
    EXPECT_EQ(cueSheetText("TITLE \"Caf\xe9\"\n").title, "Caf\xc3\xa9");
    // A 5000-byte title is cut to exactly the CD-TEXT byte limit.
    EXPECT_EQ(cueSheetText("TITLE \"" + std::string(5000, 'x') + "\"\n").title.size(), cdaudio::CD_TEXT_MAX_BYTES);
}

// The names come through the drive calls, as the ripper asks for them.
TEST(CdText, ImageCarriesItsSheetsNames)
{
    QTemporaryDir dir;
    QFile bin(dir.filePath("disc.bin"));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // 2000 CD frames; the second track's INDEX 00:13:25 is 13*75+25 = 1000 frames, inside the
    // file.
    ASSERT_TRUE(bin.resize(2000 * CD_FRAME_BYTES));
    bin.close();
    QFile cue(dir.filePath("disc.cue"));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write("PERFORMER \"Burner User\"\r\nTITLE \"My Compilation\"\r\nFILE \"disc.bin\" BINARY\r\n"
              "  TRACK 01 AUDIO\r\n    TITLE \"Opening\"\r\n    INDEX 01 00:00:00\r\n"
              "  TRACK 02 AUDIO\r\n    TITLE \"Closing\"\r\n    PERFORMER \"Guest\"\r\n    INDEX 01 00:13:25\r\n");
    cue.close();
    int index = -1;
    ASSERT_TRUE(AddCDImage(cue.fileName().toUtf8().constData(), &index));
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    ASSERT_GT(GetCDList(&list), index);
    const CDDriveEntry& drive = list.entries[index];
    const CDHandleRequest request{12, 1, drive.hostAdapter, drive.target, drive.lun, 0, 0, 0, 0};
    const HCDROM handle = GetCDHandle(&request);
    // A zero handle means the image could not be opened.
    ASSERT_NE(handle, 0u);

    CdText text;
    ASSERT_TRUE(readDiscText(handle, &text));
    EXPECT_EQ(text.title, "My Compilation");
    EXPECT_EQ(text.trackTitle(1), "Opening");
    EXPECT_EQ(text.trackPerformer(1), "Burner User");
    EXPECT_EQ(text.trackTitle(2), "Closing");
    EXPECT_EQ(text.trackPerformer(2), "Guest");
    CloseCDHandle(handle);
    // Once the handle is closed, the same handle no longer reads any names.
    EXPECT_FALSE(readDiscText(handle, &text));
}

} // namespace
