#include "common/ProgramPaths.h"
#include "ripper/DiscNaming.h"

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputFolderFor(c.setting, c.artist, c.album), c.expected) << c.expected.toStdString();
}
