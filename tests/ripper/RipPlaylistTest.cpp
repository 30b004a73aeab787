// Playlist.pls of a rip: the exact lines, numbering by list position, lengths in seconds, the
// title rule, and a failed write that leaves the earlier playlist as it was.
#include "RipFixtures.h"
#include "ripper/Playlist.h"
#include "ripper/RipJob.h"
#include "support/TempSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using ripper::RipRow;

// The third field of a row is taken in CD frames at 75 a second, with the rest truncated: 15000
// gives 200, 74 gives 0 and 151 gives 2.
TEST(RipPlaylist, LinesNumberingLengthsAndTitles)
{
    struct Case {
        const char* what;
        std::vector<RipRow> rows;
        QByteArray expected;
    };
    // Entries are numbered by their row's position, so unchecked rows leave gaps (File3 after
    // File1). NumberOfEntries counts every row, checked or not. Lines end in CRLF.
    const Case cases[] = {
        {"gaps where rows are unchecked; every row counts",
         {{"01", "Track-01.mp3", 15000, 0, true, {}}, {"02", "Track-02.mp3", 13, 0, false, {}},
          {"03", "Track-03.mp3", 74, 0, true, {}}, {"04", "Track-04.mp3", 75, 0, false, {}}},
         "[playlist]\r\nFile1=/m/Track-01.mp3\r\nTitle1=Track-01\r\nLength1=200\r\n"
         "File3=/m/Track-03.mp3\r\nTitle3=Track-03\r\nLength3=0\r\nNumberOfEntries=4\r\nVersion=2\r\n"},
        {"names with dots, blanks and no extension",
         {{"01", " Vol. 2.Ogg ", 75, 0, true, {}}, {"02", "Nameless", 151, 0, true, {}}},
         "[playlist]\r\nFile1=/m/Vol. 2.Ogg\r\nTitle1=Vol. 2\r\nLength1=1\r\n"
         "File2=/m/Nameless\r\nTitle2=Nameless\r\nLength2=2\r\nNumberOfEntries=2\r\nVersion=2\r\n"},
        {"names beyond Latin-1 in UTF-8",
         {{"01", "夜明けの歌.wav", 750, 0, true, {}}},
         "[playlist]\r\nFile1=/m/\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE6\xAD\x8C.wav\r\n"
         "Title1=\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE6\xAD\x8C\r\nLength1=10\r\nNumberOfEntries=1\r\nVersion=2\r\n"},
    };
    // SCOPED_TRACE labels any mismatch with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is joined to the name as given. The title is the trimmed name without its
        // last extension: " Vol. 2.Ogg " gives "Vol. 2", and "Nameless" stays whole.
        EXPECT_EQ(ripper::ripPlaylist(QStringLiteral("/m"), c.rows), c.expected);
    }
}

// First a playlist is written normally, and then a longer one is written under a size limit.
TEST(RipPlaylist, AFailedWriteKeepsTheEarlierPlaylist)
{
    QTemporaryDir dir;
    const std::vector<RipRow> rows{{"01", "Track-01.wav", 7500, 0, true, {}}};
    ASSERT_TRUE(ripper::writeRipPlaylist(dir.path(), rows));
    const QByteArray first = testsupport::readFile(dir.filePath("Playlist.pls"));
    // The written file must match what ripPlaylist returns for the same rows.
    EXPECT_EQ(first, ripper::ripPlaylist(dir.path(), rows));

    // The limit is 16 bytes, less than any playlist shown here, so the second write cannot
    // complete.
    riptest::FileSizeLimit full(16);
    const std::vector<RipRow> more{{"01", "A much longer name than before.wav", 7500, 0, true, {}}};
    EXPECT_FALSE(ripper::writeRipPlaylist(dir.path(), more));
    // The failed write must leave the earlier file byte for byte.
    EXPECT_EQ(testsupport::readFile(dir.filePath("Playlist.pls")), first);
    // No temporary or partial file may remain beside the playlist.
    EXPECT_EQ(riptest::filesIn(dir.path()), QStringList{"Playlist.pls"});
}
