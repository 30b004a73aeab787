// The compilation saved and loaded as M3U and PLS, the replace question, failed writes, the
// ripper's playlist, missing files, and the label listing.
#include "BurnerFixture.h"
#include "cdwriter/TCDWriterXP.h"
#include "support/ReadOnlyFolder.h"

#include <QAction>
#include <QFileInfo>
#include <QRadioButton>
#include <gtest/gtest.h>

using burnertest::BurnerFixture;
using desktop::MessageResult;

namespace {

// Exact text of the window's replace prompt. ReplaceQuestionNoAsksForAnotherName compares the box
// text with it in full, so any change to the window's wording has to be made here too.
const QString replaceQuestion = QStringLiteral("The file already exist. Do you want to replace it?");

// Collects the file-name column of every row from top to bottom, so one QStringList comparison
// checks both which files were loaded and their order. An empty compilation gives an empty list.
QStringList shownPaths(Tmain& main)
{
    QStringList paths;
    for (int row = 0; row < main.rowCount(); ++row)
        paths << main.rowText(row, Tmain::ColumnFileName);
    return paths;
}

} // namespace

// Saves one two-track compilation three ways and checks each file byte for byte: as PLS, as a name
// without an extension that becomes M3U, and as PLS in the MP3 CD view. It then opens the first
// two files back into an emptied list.
TEST(PlaylistFiles, SavedAsPlsAndM3uByteForByteAndOpenedAgain)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // The length is in units of 1/75 s, as the division by 75 below shows. 75 * 3 + 10 = 235 units
    // is 3.13 s, which the PLS writes as Length1=3, so lengths are whole seconds rounded down.
    const QString a = f.wav("a.wav", 75 * 3 + 10);
    const QString b = f.mp3("b.mp3", 2, {"Bee", "The Band", {}, {}});
    main.addFiles({a, b});
    // The MP3's length is not chosen here, so it is derived. The total audio size minus the WAV's
    // 235 units leaves the MP3's share, and the integer division by 75 drops the fraction, just as
    // 235 became 3.
    const int bSeconds = (main.CDWriterXP1.GetAudioTracksSize() - (75 * 3 + 10)) / 75;

    // answerFiles queues the name the next file dialog returns. The file named with an upper-case
    // .PLS extension still gets PLS content.
    f.desktop.answerFiles({f.path("LIST.PLS")});
    main.cmd_saveasClick();
    EXPECT_FALSE(main.isModified());
    EXPECT_EQ(main.playlistFileName, f.path("LIST.PLS"));
    // The expected PLS uses CRLF line ends. The title is the file name when there is no tag and
    // "title - artist" when there is one, and NumberOfEntries and Version=2 follow the entries.
    const QByteArray pls = "[playlist]\r\nFile1=" + a.toUtf8() + "\r\nTitle1=a.wav\r\nLength1=3\r\nFile2=" + b.toUtf8()
        + "\r\nTitle2=Bee - The Band\r\nLength2=" + QByteArray::number(bSeconds) + "\r\nNumberOfEntries=2\r\nVersion=2\r\n";
    EXPECT_EQ(testsupport::readFile(f.path("LIST.PLS")), pls);

    // Without an extension the name gets .m3u.
    f.desktop.answerFiles({f.path("list")});
    main.cmd_saveasClick();
    // The completed name is remembered, so a later Save writes to list.m3u rather than to list.
    EXPECT_EQ(main.playlistFileName, f.path("list.m3u"));
    // Each #EXTINF line has an empty duration before the comma, the titles match the PLS, and each
    // path sits on its own CRLF-ended line.
    EXPECT_EQ(testsupport::readFile(f.path("list.m3u")),
              "#EXTM3U\r\n#EXTINF:,a.wav\r\n" + a.toUtf8() + "\r\n#EXTINF:,Bee - The Band\r\n" + b.toUtf8() + "\r\n");

    // In the MP3 CD view the playlist holds the MP3 files.
    main.mp3cd_radio->setChecked(true);
    // The button state is set and its click handler is called, as a user click would do both. The
    // saved PLS then holds only b.mp3 and leaves the WAV out.
    main.mp3cd_radioClick();
    f.desktop.answerFiles({f.path("mp3s.pls")});
    main.cmd_saveasClick();
    EXPECT_EQ(testsupport::readFile(f.path("mp3s.pls")),
              "[playlist]\r\nFile1=" + b.toUtf8() + "\r\nTitle1=Bee - The Band\r\nLength1=" + QByteArray::number(bSeconds)
                  + "\r\nNumberOfEntries=1\r\nVersion=2\r\n");
    // The audio CD view is restored so the reloads below compare against both files again.
    main.audiocd_radio->setChecked(true);
    main.audiocd_radioClick();

    // Each saved format is reopened in turn into a list emptied by New. The queued No answers any
    // save question New asks, so nothing is written before the list is emptied.
    for (const char* name : {"LIST.PLS", "list.m3u"}) {
        SCOPED_TRACE(name);
        f.desktop.answerBoxes({MessageResult::No});
        main.cmd_newClick();
        ASSERT_EQ(main.rowCount(), 0);
        f.desktop.answerFiles({f.path(name)});
        main.cmd_openClick();
        // The paths and their order must survive the round trip, and the title column must come
        // back from the MP3's tag.
        EXPECT_EQ(shownPaths(main), (QStringList{a, b}));
        EXPECT_EQ(main.rowText(1, Tmain::ColumnTitle), "Bee - The Band");
        // A freshly opened playlist counts as unmodified and becomes the current name, so a later
        // Save writes back to it.
        EXPECT_FALSE(main.isModified());
        EXPECT_EQ(main.playlistFileName, f.path(name));
    }
    // Two opens in the loop and three Save As calls above each went through a file dialog carrying
    // its own caption.
    EXPECT_EQ(f.desktop.dialogCaptions.count("Open Playlist"), 2);
    EXPECT_EQ(f.desktop.dialogCaptions.count("Save Playlist As"), 3);
}

// Edge case: zero rows still produce a file, with no #EXTM3U header at all, and Save clears the
// modified flag.
TEST(PlaylistFiles, AnEmptyCompilationSavesAnEmptyFile)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // The flag is set explicitly so the final check shows that Save cleared it.
    main.setModified(true);
    f.desktop.answerFiles({f.path("empty.m3u")});
    main.cmd_saveClick();  // no name yet: Save asks for one
    EXPECT_TRUE(QFileInfo::exists(f.path("empty.m3u")));
    EXPECT_EQ(testsupport::readFile(f.path("empty.m3u")), "");
    EXPECT_FALSE(main.isModified());
}

// The first name already exists. No to the replace question makes Save As ask for a name again,
// and the second name gets the file, leaving the old one untouched.
TEST(PlaylistFiles, ReplaceQuestionNoAsksForAnotherName)
{
    BurnerFixture f;
    Tmain& main = f.main();
    testsupport::writeFile(f.path("old.m3u"), "keep me");
    main.addFiles({f.wav("a.wav", 75)});
    // Two names are queued because answering No reopens the file dialog.
    f.desktop.answerFiles({f.path("old.m3u"), f.path("new.pls")});
    f.desktop.answerBoxes({MessageResult::No});
    main.cmd_saveasClick();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, replaceQuestion);
    // Only two buttons here, unlike the Yes/No/Cancel save question.
    EXPECT_EQ(f.desktop.boxes[0].buttons, desktop::MessageButtons::YesNo);
    EXPECT_EQ(testsupport::readFile(f.path("old.m3u")), "keep me");
    EXPECT_TRUE(testsupport::readFile(f.path("new.pls")).startsWith("[playlist]\r\n"));
    // The refused name is not remembered; the current playlist becomes the file actually written.
    EXPECT_EQ(main.playlistFileName, f.path("new.pls"));

    // Yes replaces it.
    f.desktop.answerFiles({f.path("old.m3u")});
    // Yes lets the write go ahead over the existing file, this time as M3U because the name ends
    // in .m3u.
    f.desktop.answerBoxes({MessageResult::Yes});
    main.cmd_saveasClick();
    EXPECT_TRUE(testsupport::readFile(f.path("old.m3u")).startsWith("#EXTM3U\r\n"));
    // The window's question is the only one: the save dialog is told not to ask its own.
    EXPECT_EQ(f.desktop.replaceQuestions,
              std::vector<desktop::ReplaceQuestion>(3, desktop::ReplaceQuestion::Caller));
}

// Save goes to the existing name while its folder is read-only. The error box names the file, the
// old contents stay byte for byte, and the list stays modified.
TEST(PlaylistFiles, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    BurnerFixture f;
    Tmain& main = f.main();
    main.addFiles({f.wav("a.wav", 75)});
    f.desktop.answerFiles({f.path("list.m3u")});
    main.cmd_saveasClick();
    const QByteArray saved = testsupport::readFile(f.path("list.m3u"));
    ASSERT_FALSE(saved.isEmpty());

    // Adding a second file makes the list differ from the saved one, so a write that went through
    // would be visible.
    main.addFiles({f.wav("b.wav", 75)});
    {
        // The scope keeps the folder read-only only for the Save call.
        testsupport::ReadOnlyFolder readOnly(f.dir.path());
        main.cmd_saveClick();
    }
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].caption, "Error");
    EXPECT_EQ(f.desktop.boxes[0].icon, desktop::MessageIcon::Error);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains(f.path("list.m3u")));
    // The comparison is byte for byte, so a write that truncated the file before failing would be
    // caught.
    EXPECT_EQ(testsupport::readFile(f.path("list.m3u")), saved);
    EXPECT_TRUE(main.isModified()) << "nothing was saved";
}

// A ripper-style PLS names three tracks, but the middle file is never created. The two present
// files load in order, and the missing one is reported in a box with its path.
TEST(PlaylistFiles, ARippersPlaylistLoadsAndMissingFilesAreRefusedOneByOne)
{
    BurnerFixture f;
    Tmain& main = f.main();
    const QString t1 = f.mp3("Track-01.mp3");
    const QString t3 = f.mp3("Track-03.mp3");
    // Track-02.mp3 is only written as a path in the playlist; no file is made for it.
    testsupport::writeFile(f.path("Playlist.pls"),
                           "[playlist]\r\nFile1=" + t1.toUtf8() + "\r\nTitle1=Track-01\r\nLength1=1\r\n"
                           "File2=" + f.path("Track-02.mp3").toUtf8() + "\r\nTitle2=Track-02\r\nLength2=1\r\n"
                           "File3=" + t3.toUtf8() + "\r\nTitle3=Track-03\r\nLength3=1\r\n"
                           "NumberOfEntries=3\r\nVersion=2\r\n");
    f.desktop.answerFiles({f.path("Playlist.pls")});
    main.cmd_openClick();
    EXPECT_EQ(shownPaths(main), (QStringList{t1, t3}));
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    // The box shows a fixed line, then the refused path on a new line.
    EXPECT_EQ(f.desktop.boxes[0].text,
              "Invalid Audio Format...High quality .wav and .mp3 files only!\n" + f.path("Track-02.mp3"));

    // Relative names of other programs' playlists resolve against the playlist's folder.
    testsupport::writeFile(f.path("relative.m3u8"), "#EXTM3U\nTrack-03.mp3\n./Track-01.mp3\n");
    f.desktop.answerFiles({f.path("relative.m3u8")});
    main.cmd_openClick();
    EXPECT_EQ(shownPaths(main), (QStringList{t3, t1}));
}

// Neither a file whose content is no playlist nor a name that does not exist changes the one-row
// compilation, and each failure shows its own box.
TEST(PlaylistFiles, AFileThatIsNoPlaylistOrCannotBeReadLeavesTheCompilation)
{
    BurnerFixture f;
    Tmain& main = f.main();
    main.addFiles({f.wav("a.wav", 75)});
    // The flag is cleared so Open asks no save question, which would add a box to the two counted
    // below.
    main.setModified(false);
    // The explicit length of 21 keeps the embedded zero bytes, which a plain C string would cut
    // off at the first zero.
    testsupport::writeFile(f.path("binary.m3u"), QByteArray("\x00\x01garbage\n/etc/passwd\n", 21));
    // Two names are queued, one for each Open call.
    f.desktop.answerFiles({f.path("binary.m3u"), f.path("missing.pls")});
    main.cmd_openClick();
    main.cmd_openClick();
    EXPECT_EQ(main.rowCount(), 1);
    ASSERT_EQ(f.desktop.boxes.size(), 2u);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains("is not a playlist")) << f.desktop.boxes[0].text.toStdString();
    EXPECT_TRUE(f.desktop.boxes[1].text.contains(f.path("missing.pls")));
}

// Export does nothing on an empty list. Otherwise it writes name.txt with one line per track and
// hands that file to the desktop to open.
TEST(PlaylistFiles, ExportWritesTheLabelListingAndOpensIt)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // No recorded caption means no file dialog was shown.
    main.cmd_exportClick();  // an empty list exports nothing
    EXPECT_TRUE(f.desktop.dialogCaptions.isEmpty());

    // 75 * 65 = 4875 units at 75 per second is 65 s, which the listing shows as 01:05:00.
    main.addFiles({f.wav("a.wav", 75 * 65), f.mp3("b.mp3", 1, {"Bee", "Band", {}, {}})});
    f.desktop.answerFiles({f.path("label")});
    main.cmd_exportClick();
    EXPECT_EQ(f.desktop.dialogCaptions.last(), "Export Play List to text file for CD Label Printing");
    // .txt is added to the answered name "label".
    const QString label = f.path("label.txt");
    EXPECT_EQ(f.desktop.openedPaths, QStringList{label});
    // The listing begins with a line holding a single space, then number, time and title separated
    // by runs of spaces. The MP3's time is read from its row because the test does not fix its
    // length.
    EXPECT_EQ(testsupport::readFile(label), " \r\n01     01:05:00    a.wav\r\n02     " + main.rowText(1, Tmain::ColumnTimeOrSize).toUtf8()
                                                + "    Bee - Band\r\n");
}
