#include "common/ProgramPaths.h"
#include "ripper/DiscNaming.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ripper;

TEST(DiscNaming, TitleLineIsTheFirstValueUpToCarriageReturn)
{
    const QString entry = "# xmcd\r\nDTITLE=AC/DC / Live\r\nTTITLE0=Thunderstruck\r\nTTITLE1=Who Made Who\r\n"
                          "TTITLE1= (continued)\r\nTTITLE2=Last";
    EXPECT_EQ(cddbTitleLine(1, entry), "Thunderstruck");
    EXPECT_EQ(cddbTitleLine(2, entry), "Who Made Who");
    EXPECT_EQ(cddbTitleLine(3, entry), "Last");   // no CR after the last line
    EXPECT_EQ(cddbTitleLine(4, entry), "");       // key missing
}

// Only a line that starts with the key counts: a title that mentions it is no year.
TEST(DiscNaming, EntryValueIsTheLineStartingWithItsKey)
{
    const QString entry = "# xmcd\r\nTTITLE0=DYEAR=1970\r\nDYEAR= 1991 \r\nDGENRE=Hard Rock\r\nDYEAR=2000\r\nEXTD=";
    EXPECT_EQ(cddbEntryValue("DYEAR", entry), "1991");
    EXPECT_EQ(cddbEntryValue("DGENRE", entry), "Hard Rock");
    EXPECT_EQ(cddbEntryValue("EXTD", entry), "");
    EXPECT_EQ(cddbEntryValue("DYEAR", "DGENRE=Rock\nDYEAR=1984"), "1984"); // LF alone, no end of line
    EXPECT_EQ(cddbEntryValue("DYEAR", "# xmcd\r\nDTITLE=A / B\r\n"), "");
}

TEST(DiscNaming, OutputFolderJoinsBaseArtistAndAlbum)
{
    const QString music = common::musicFolder();
    struct Case {
        QString setting, artist, album, expected;
    };
    const Case cases[] = {
        {"", "AC/DC", "Live: 1991", music + "/AC-DC/Live- 1991"},
        {"", "   ", "Live: 1991", music + "/Live- 1991"},
        {"/data/rips/", "AC/DC", "", "/data/rips/AC-DC"},
        {"/data/rips", "Unknown Artist", "Unknown Album", "/data/rips/Unknown Artist/Unknown Album"},
        {"/", "A", "B", "/A/B"},
        // Levels longer than a file name: cut to 255 bytes, never inside a character.
        {"/r", QString(300, 'a'), QString(90, QChar(0x97F3)), "/r/" + QString(255, 'a') + "/" + QString(85, QChar(0x97F3))},
        {"/r", "a" + QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(64), "",
         "/r/a" + QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(63)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputFolderFor(c.setting, c.artist, c.album), c.expected) << c.expected.toStdString();
}

// Folders as users type them become absolute, so nothing is made in a folder literally named
// "~" and a playlist's paths resolve wherever it is read from.
TEST(DiscNaming, TypedFoldersBecomeAbsolute)
{
    const QString home = QDir::homePath(), here = QDir::currentPath();
    struct Case {
        QString typed, expected;
    };
    const Case cases[] = {
        {"~", home},
        {"~/rips", home + "/rips"},
        {"~rips", here + "/~rips"}, // another user's home is not guessed at
        {"rips/z", here + "/rips/z"},
        {"/a/./b/../c/", "/a/c"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(absoluteFolder(c.typed), c.expected) << c.typed.toStdString();
}
