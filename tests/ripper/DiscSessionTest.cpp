// The disc session without any window: the rows of a disc, the format change, the names and
// folder a CDDB answer gives, and the rip job made from it.
#include "ripper/DiscSession.h"
#include "TestDiscs.h"
#include "common/ProgramPaths.h"
#include "support/TempSettings.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstring>

using rippertest::TestDisc;

namespace {

QStringList names(const ripper::DiscSession& session)
{
    QStringList list;
    for (const ripper::TrackRow& row : session.rows)
        list << row.saveAs;
    return list;
}

} // namespace

TEST(DiscSession, ReadsTheRowsRenamesThemAndMakesTheRipJob)
{
    const TestDisc disc({150, 76, 300}, QStringLiteral("session"));
    rippertest::DriveImages images({disc.cuePath()});
    ripper::DiscSession session;
    session.format = ripper::RipFormat::Wav;
    session.artist = QStringLiteral("left over");
    ASSERT_TRUE(session.drive.enumerate());
    ASSERT_TRUE(session.readDisc());
    EXPECT_EQ(session.artist, "Unknown Artist");
    ASSERT_EQ(session.rows.size(), 3u);
    EXPECT_EQ(names(session), QStringList({"Track-01.wav", "Track-02.wav", "Track-03.wav"}));
    EXPECT_EQ(session.rows[1].number, "02");
    EXPECT_EQ(session.rows[1].frames, 76u);
    EXPECT_EQ(session.rows[1].length, "00:01,01");

    // A format change replaces the last three characters, "Ogg" as the window writes it.
    session.rows[2].saveAs = QStringLiteral("Mine.wav");
    session.setFormat(ripper::RipFormat::Ogg);
    EXPECT_EQ(names(session), QStringList({"Track-01.Ogg", "Track-02.Ogg", "Mine.Ogg"}));
    session.setFormat(ripper::RipFormat::Mp3);
    EXPECT_EQ(session.formatExtension(), ".mp3");

    // Rename and batch rename: sanitised, with the format's extension; a row that is gone is
    // left alone.
    session.renameRow(1, QStringLiteral("A/B: live"));
    session.renameRow(7, QStringLiteral("nowhere"));
    EXPECT_EQ(names(session), QStringList({"Track-01.mp3", "A-B- live.mp3", "Mine.mp3"}));
    session.renameAllRows(QStringLiteral("Song."));
    EXPECT_EQ(names(session), QStringList({"Song-1.mp3", "Song-2.mp3", "Song-3.mp3"}));

    // A CDDB answer names the disc, the folder and the rows it has titles for.
    ripper::DiscAnswer answer;
    answer.outcome = ripper::DiscAnswer::Outcome::Found;
    answer.artist = QStringLiteral("AC/DC");
    answer.album = QStringLiteral("Live: 1991");
    answer.genre = QStringLiteral("rock");
    answer.entryText = QStringLiteral("DTITLE=AC/DC / Live\r\nTTITLE0=Who? Me.\r\nTTITLE2=Third\r\n");
    session.settings.ripFolder = QStringLiteral("/rips/");
    session.applyCddb(answer, session.drive.toc());
    EXPECT_EQ(session.folder, "/rips/AC-DC/Live- 1991");
    EXPECT_EQ(session.genre, "rock");
    EXPECT_EQ(names(session), QStringList({"Who- Me-.mp3", ".mp3", "Third.mp3"}));
    session.applyNoRecord();
    EXPECT_EQ(session.artist, "Unknown Artist");
    EXPECT_EQ(session.folder, "/rips/Unknown Artist/Unknown Album");

    // The job: every row with its TOC start, the checked ones marked, the settings' MP3 options.
    session.rows[1].checked = true;
    session.settings.bitRate = QStringLiteral("192kb/s");
    session.settings.createPlaylist = false;
    EXPECT_TRUE(session.anyChecked());
    const ripper::RipJob job = session.ripJob();
    EXPECT_EQ(job.format, ripper::RipFormat::Mp3);
    EXPECT_EQ(job.folder, session.folder);
    EXPECT_EQ(job.drive, session.drive.handle());
    EXPECT_EQ(job.mp3.bitrate, "192kb/s");
    EXPECT_FALSE(job.createPlaylist);
    ASSERT_EQ(job.rows.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(job.rows[std::size_t(k)].start, disc.trackStart(k));
        EXPECT_EQ(job.rows[std::size_t(k)].frames, disc.trackFrames()[std::size_t(k)]);
        EXPECT_EQ(job.rows[std::size_t(k)].checked, k == 1);
    }
}

// The tags follow the lookup while the rows and the genre field are still the lookup's: a
// renamed row gives its own name, an edited genre field wins over the entry's genre, and a new
// disc forgets the entry. The track total counts the disc's audio tracks only.
TEST(DiscSession, TagsFollowTheEntryWhileTheRowsAreTheLookups)
{
    const TestDisc disc({150, 76, 300, 200}, QStringLiteral("tags"));
    disc.makeDataTrack(4);
    rippertest::DriveImages images({disc.cuePath()});
    ripper::DiscSession session;
    ASSERT_TRUE(session.drive.enumerate());
    ASSERT_TRUE(session.readDisc());
    ripper::DiscAnswer answer;
    answer.outcome = ripper::DiscAnswer::Outcome::Found;
    answer.artist = QStringLiteral("Artist");
    answer.album = QStringLiteral("Album");
    answer.genre = QStringLiteral("rock");
    answer.entryText = QStringLiteral("DTITLE=Artist / Album\r\nDYEAR=1991\r\nDGENRE=Hard Rock\r\n"
                                      "TTITLE0=Mr. Jones & Co\r\nTTITLE1=A/B\r\nTTITLE2=Third\r\n");
    session.applyCddb(answer, session.drive.toc());
    EXPECT_EQ(names(session), QStringList({"Mr- Jones - Co.mp3", "A-B.mp3", "Third.mp3", ".mp3"}));
    session.renameRow(2, QStringLiteral("Mine"));
    session.setFormat(ripper::RipFormat::Ogg); // "Ogg": still the name the lookup gave

    ripper::RipJob job = session.ripJob();
    EXPECT_EQ(job.year, "1991");
    EXPECT_EQ(job.genre, "Hard Rock");
    EXPECT_EQ(job.trackTotal, 3);
    ASSERT_EQ(job.rows.size(), 4u);
    EXPECT_EQ(job.rows[0].title, "Mr. Jones & Co");
    EXPECT_EQ(job.rows[1].title, "A/B");
    EXPECT_EQ(job.rows[2].title, "Mine");

    session.genre = QStringLiteral("Jazz");
    EXPECT_EQ(session.ripJob().genre, "Jazz");

    ASSERT_TRUE(session.readDisc());
    job = session.ripJob();
    EXPECT_EQ(job.year, "");
    EXPECT_EQ(job.genre, "Unknown Genre");
    EXPECT_EQ(job.rows[0].title, "Track-01");
}

// With the setting on, the lookup's names start with the two-digit track number; a disc read
// keeps Track-NN. Changing the setting renames the rows that still carry a lookup's name and
// leaves the user's names alone; the tags keep the entry's titles either way.
TEST(DiscSession, TrackNumbersStartTheLookupsNamesWhenTheSettingIsOn)
{
    const TestDisc disc({150, 76, 300, 200}, QStringLiteral("numbered"));
    rippertest::DriveImages images({disc.cuePath()});
    ripper::DiscSession session;
    session.settings.trackNumberPrefix = true;
    ASSERT_TRUE(session.drive.enumerate());
    ASSERT_TRUE(session.readDisc());
    EXPECT_EQ(names(session), QStringList({"Track-01.mp3", "Track-02.mp3", "Track-03.mp3", "Track-04.mp3"}));
    session.applyTrackNumberPrefix();
    EXPECT_EQ(names(session), QStringList({"Track-01.mp3", "Track-02.mp3", "Track-03.mp3", "Track-04.mp3"}));

    ripper::DiscAnswer answer;
    answer.outcome = ripper::DiscAnswer::Outcome::Found;
    answer.entryText = QStringLiteral("TTITLE0=Mr. Jones & Co\r\nTTITLE1=Vem\r\nTTITLE2=Third\r\n");
    session.applyCddb(answer, session.drive.toc());
    EXPECT_EQ(names(session), QStringList({"01 - Mr- Jones - Co.mp3", "02 - Vem.mp3", "03 - Third.mp3", "04.mp3"}));
    EXPECT_EQ(session.ripJob().rows[0].title, "Mr. Jones & Co");

    session.renameRow(2, QStringLiteral("Mine"));
    session.setFormat(ripper::RipFormat::Ogg);
    session.settings.trackNumberPrefix = false;
    session.applyTrackNumberPrefix();
    EXPECT_EQ(names(session), QStringList({"Mr- Jones - Co.Ogg", "Vem.Ogg", "Mine.Ogg", ".Ogg"}));
    session.settings.trackNumberPrefix = true;
    session.applyTrackNumberPrefix();
    EXPECT_EQ(names(session), QStringList({"01 - Mr- Jones - Co.Ogg", "02 - Vem.Ogg", "Mine.Ogg", "04.Ogg"}));
    EXPECT_EQ(session.ripJob().rows[1].title, "Vem");
}

// Batch rename numbers with two digits once the list holds ten rows, so the names sort in
// track order; nine rows or fewer keep single digits.
TEST(DiscSession, BatchRenamePadsTheNumbersOfTenRowsOrMore)
{
    struct Case {
        int rows;
        QString first, last;
    } cases[] = {{1, "Song1.wav", "Song1.wav"}, {9, "Song1.wav", "Song9.wav"}, {10, "Song01.wav", "Song10.wav"},
                 {12, "Song01.wav", "Song12.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        ripper::DiscSession session;
        session.format = ripper::RipFormat::Wav;
        session.rows.resize(std::size_t(c.rows));
        session.renameAllRows(QStringLiteral("Song"));
        EXPECT_EQ(session.rows.front().saveAs, c.first);
        EXPECT_EQ(session.rows.back().saveAs, c.last);
    }
}

TEST(DiscSession, WithoutADiscThereAreNoRows)
{
    rippertest::DriveImages none({});
    ripper::DiscSession session;
    EXPECT_FALSE(session.drive.enumerate());
    EXPECT_FALSE(session.readDisc());
    EXPECT_TRUE(session.rows.empty());
    EXPECT_FALSE(session.anyChecked());
}

// The folder follows the disc: a new disc gets its own folder (not the one the last lookup
// named), edits of artist and album move it, and a folder of the user's own stays until the
// next disc. The rip job's folder is absolute.
TEST(DiscSession, TheOutputFolderFollowsTheDisc)
{
    const TestDisc disc({150, 76}, QStringLiteral("follow"));
    rippertest::DriveImages images({disc.cuePath()});
    ripper::DiscSession session;
    session.settings.ripFolder = QStringLiteral("/rips");
    ASSERT_TRUE(session.drive.enumerate());
    ASSERT_TRUE(session.readDisc());
    ripper::DiscAnswer answer;
    answer.outcome = ripper::DiscAnswer::Outcome::Found;
    answer.artist = QStringLiteral("Disc A");
    answer.album = QStringLiteral("First");
    session.applyCddb(answer, session.drive.toc());
    EXPECT_EQ(session.folder, "/rips/Disc A/First");

    ASSERT_TRUE(session.readDisc()); // the next disc
    EXPECT_EQ(session.folder, "/rips/Unknown Artist/Unknown Album");

    session.artist = QStringLiteral("Typed");
    session.discFieldEdited();
    EXPECT_EQ(session.folder, "/rips/Typed/Unknown Album");

    session.folder = QStringLiteral("~/mine");
    session.folderChosen = true;
    session.album = QStringLiteral("Other");
    session.discFieldEdited();
    EXPECT_EQ(session.folder, "~/mine");
    EXPECT_EQ(session.ripJob().folder, QDir::homePath() + "/mine");

    ASSERT_TRUE(session.readDisc());
    EXPECT_FALSE(session.folderChosen);
    EXPECT_EQ(session.folder, "/rips/Unknown Artist/Unknown Album");
}
