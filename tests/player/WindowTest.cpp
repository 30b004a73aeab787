// The main window headless: the playlist file, adding and removing, the command-line file,
// the transport at the ends of the list, and start without the sound library.

#include "PlayerTestKit.h"

#include "common/IniFile.h"
#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture: the three tone files are made once and shared by every test in the suite, while each
// test gets its own settings member, whose folder holds the INI, and its own scripted desktop
// member that queues dialog answers and records message boxes.
class Window : public ::testing::Test {
protected:
    // The names start with a-, b- and c- so that reading a folder by name gives first, second,
    // third in that order; later tests rely on this.
    static void SetUpTestSuite()
    {
        // Held on the heap so TearDownTestSuite can delete it, which removes the tones after the
        // last test.
        files = new QTemporaryDir;
        const QString dir = files->path();
        // Only this tone has title and artist tags, written in Greek and Japanese, so the shown
        // song name "Ἀνδρέας-夜の歌" (artist, a hyphen, then title) checks that tags are read as
        // UTF-8; the other tones have no tags and show their file names.
        first = makeTone(dir, QStringLiteral("a-first.ogg"), 440, 2,
                         {QStringLiteral("-metadata"), QStringLiteral("title=夜の歌"), QStringLiteral("-metadata"),
                          QStringLiteral("artist=Ἀνδρέας")});
        second = makeTone(dir, QStringLiteral("b-second.ogg"), 550, 2);
        // A WAV, so picking a folder for its Ogg files skips it, while dropping the folder adds
        // it.
        third = makeTone(dir, QStringLiteral("c-third.wav"), 660, 2);
    }
    static void TearDownTestSuite() { delete files; }

    // The playlist and the plug-in choices persist in this file, so a test that writes it before
    // building a window stands for a previous run.
    QString iniPath() const { return QDir(settings.folder()).filePath(QStringLiteral("oggplayer.ini")); }

    // Inline statics, so these suite-wide members need no definition outside the class.
    inline static QTemporaryDir* files = nullptr;
    inline static QString first, second, third;

    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
};

// Entry 3 has no time key; removing entry 2 must renumber the rest, and closing must rewrite the
// INI with exactly three entries while keeping the unrelated [plugins] section.
TEST_F(Window, PlaylistSurvivesARunRenumberedAfterRemoveWithOtherSectionsKept)
{
    // A previous run left four entries and the plug-in choices.
    testsupport::writeFile(iniPath(), "[plugins]\ncount=0\npluginfirst=1\n[listcount]\nlistcount=4\n"
                                      "[1]\nfilename=/x/1.ogg\nsongname=one\ntime=00:01\n"
                                      "[2]\nfilename=/x/2.ogg\nsongname=two\ntime=00:02\n"
                                      "[3]\nfilename=/x/3.ogg\nsongname=three\n"
                                      "[4]\nfilename=/x/4.ogg\nsongname=four\ntime=00:04\n");
    {
        // An empty first argument means no command-line file, so the window loads the saved list.
        TForm1 window({}, programFolder());
        ASSERT_EQ(window.EntryCount(), 4);
        // EntryTexts gives number, path, song name and time; a missing time key shows "error".
        EXPECT_EQ(window.EntryTexts(2), (QStringList{"3", "/x/3.ogg", "three", "error"}));
        window.FormShow();
        // Removing index 1 (/x/2.ogg) moves /x/3.ogg up to number 2 and /x/4.ogg to number 3.
        window.SelectEntry(1);
        window.SpeedButton4Click();
        ASSERT_EQ(window.EntryCount(), 3);
        EXPECT_EQ(window.EntryTexts(1), (QStringList{"2", "/x/3.ogg", "three", "error"}));
        EXPECT_EQ(window.EntryTexts(2), (QStringList{"3", "/x/4.ogg", "four", "00:04"}));
        // FormClose saves the list; the block ends here so the window is destroyed before the INI
        // is read back.
        window.FormClose();
    }
    const common::IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger("listcount", "listcount", 0), 3);
    EXPECT_EQ(ini.readString("3", "filename"), QStringLiteral("/x/4.ogg"));
    // The old [4] section must be gone, not left stale beside listcount=3.
    EXPECT_FALSE(ini.sections().contains(QStringLiteral("4")));
    EXPECT_TRUE(ini.readBool("plugins", "pluginfirst", false));
    // No ".tmp" file is left once the save completes.
    EXPECT_FALSE(QFileInfo::exists(iniPath() + QStringLiteral(".tmp")));

    // A new window reads back what the first one saved.
    TForm1 again({}, programFolder());
    ASSERT_EQ(again.EntryCount(), 3);
    EXPECT_EQ(again.EntryTexts(0), (QStringList{"1", "/x/1.ogg", "one", "00:01"}));
}

TEST_F(Window, AddedFilesShowTheirNamesAndTimesInUtf8AndASavedListReadsBackWhole)
{
    {
        TForm1 window({}, programFolder());
        window.FormShow();
        // One queued answer of two files, consumed by the dialog that button6Click opens.
        desktop.answerFileLists({{first, third}});
        window.button6Click();
        desktop.answerFiles({files->path()});
        // The folder answer holds a.ogg and b.ogg; they are appended after the two entries already
        // present, giving 4.
        window.SpeedButton1Click();  // the folder's Ogg files only, by name
        ASSERT_EQ(window.EntryCount(), 4);
        // The tagged tone shows "artist-title"; the untagged WAV shows its file name; both
        // 2-second tones show 00:02.
        EXPECT_EQ(window.EntryTexts(0), (QStringList{"1", first, QStringLiteral("Ἀνδρέας-夜の歌"), "00:02"}));
        EXPECT_EQ(window.EntryTexts(1), (QStringList{"2", third, "c-third.wav", "00:02"}));
        EXPECT_EQ(window.EntryTexts(2)[1], first);
        EXPECT_EQ(window.EntryTexts(3)[1], second);
        // The last added entry becomes the selection.
        EXPECT_EQ(window.SelectedIndex(), 3);
        // A dropped folder adds every playable file in it, by name.
        window.AddPaths({files->path()});
        // The dropped folder adds all three tones in name order: 4 + 3 = 7, with the WAV last.
        ASSERT_EQ(window.EntryCount(), 7);
        EXPECT_EQ(window.EntryTexts(6), (QStringList{"7", third, "c-third.wav", "00:02"}));
        // Adding from a folder shows no message box.
        EXPECT_TRUE(desktop.boxes.empty());
        window.FormClose();
    }
    TForm1 again({}, programFolder());
    // The reloaded list keeps all seven entries and the UTF-8 song name.
    ASSERT_EQ(again.EntryCount(), 7);
    EXPECT_EQ(again.EntryTexts(0)[2], QStringLiteral("Ἀνδρέας-夜の歌"));
}

TEST_F(Window, CommandLineFileReplacesTheListAndPlays)
{
    // A one-entry saved list that the command-line file must replace rather than extend.
    testsupport::writeFile(iniPath(), "[listcount]\nlistcount=1\n[1]\nfilename=/x/1.ogg\nsongname=one\ntime=00:01\n");
    // The second tone is given as the command-line file.
    TForm1 window(second, programFolder());
    window.FormShow();
    ASSERT_EQ(window.EntryCount(), 1);
    EXPECT_EQ(window.EntryTexts(0), (QStringList{"1", second, "b-second.ogg", "00:02"}));
    // The window starts playing the command-line file during FormShow, without any click.
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Playing);
    EXPECT_EQ(window.samplerate->text(), QStringLiteral("44100Hz"));
    EXPECT_EQ(window.channels->text(), QStringLiteral("Stereo"));
    // One timer tick fills the state label and the window title with the elapsed time.
    window.Timer_StatTimer();
    EXPECT_TRUE(window.label_State->text().startsWith(QStringLiteral("Playing 00:0")));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("b-second.ogg [00:0")));
    window.FormClose();
    // After closing, the saved list holds only the command-line file.
    const common::IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger("listcount", "listcount", 0), 1);
    EXPECT_EQ(ini.readString("1", "filename"), second);
}

TEST_F(Window, TransportAtTheEndsOfTheList)
{
    TForm1 window({}, programFolder());
    window.FormShow();
    window.AddPaths({first, second});
    ASSERT_EQ(window.EntryCount(), 2);
    // Clearing the list view's selection leaves SelectedIndex at -1.
    window.infomemo->clearSelection();
    window.spSkinButton1Click();  // Previous with no selection: nothing
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Ready);
    window.spSkinButton5Click();  // Next with no selection plays entry 1
    EXPECT_EQ(window.SelectedIndex(), 0);
    // The first entry plays, not just gets selected.
    EXPECT_EQ(window.Player()->StreamFileName(), first);
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Playing);
    window.spSkinButton1Click();  // Previous on entry 1: nothing
    EXPECT_EQ(window.SelectedIndex(), 0);
    window.spSkinButton5Click();
    // The first Next moves to entry 2; this second one, on the last entry, changes nothing.
    window.spSkinButton5Click();  // Next on the last entry: nothing
    EXPECT_EQ(window.SelectedIndex(), 1);
    EXPECT_EQ(window.Player()->StreamFileName(), second);

    // Pause, then Play resumes the paused file even with another entry selected.
    ASSERT_TRUE(waitUntil([&] { return window.Player()->GetPosition() > 300; }, 5000));
    // spSkinButton3 pauses after more than 300 ms of play.
    window.spSkinButton3Click();
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Paused);
    // The selection moves while paused, yet Play below resumes the paused file.
    window.SelectEntry(0);
    window.spSkinButton2Click();
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Playing);
    EXPECT_EQ(window.Player()->StreamFileName(), second);
    // A position above 250 ms shows it resumed where it paused rather than starting again.
    EXPECT_GT(window.Player()->GetPosition(), 250u);
    // Play while playing restarts the selected entry from its beginning.
    window.spSkinButton2Click();
    // That Play came while already playing, so it restarted the selected entry 0 at its beginning.
    EXPECT_EQ(window.Player()->StreamFileName(), first);
    EXPECT_LT(window.Player()->GetPosition(), 250u);
    // Space pauses and plays.
    window.show();
    // The key click needs keyboard focus, so the window is shown, activated and waited for before
    // Space is sent.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Space on the list view toggles between pause and play.
    QTest::keyClick(window.infomemo, Qt::Key_Space);
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Paused);
    QTest::keyClick(window.infomemo, Qt::Key_Space);
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Playing);
    // The slider seeks: 150 of 200 is three quarters in.
    window.PosSliderStartTracking();
    // The seek happens when tracking stops; 150 of the slider's 200 steps over a 2000 ms tone is
    // 1500 ms.
    window.PosSlider->setValue(150);
    window.PosSliderStopTracking();
    EXPECT_NEAR(double(window.Player()->GetPosition()), 1500.0, 100.0);
    // spSkinButton4 stops.
    window.spSkinButton4Click();
    EXPECT_EQ(window.Player()->Mode(), TPlayerState::Stopped);
    // Effects boxes switch the engine's bits.
    window.cbEcho->click();
    // Each box toggles its own bit in EffectFlags; clicking Echo again clears only Echo.
    window.cbFlanger->click();
    EXPECT_EQ(window.Player()->EffectFlags(), EffectEcho | EffectFlanger);
    window.cbEcho->click();
    EXPECT_EQ(window.Player()->EffectFlags(), EffectFlanger);
    // Band slider 4 at 30 gives the engine's band 4 a gain of 15 here.
    window.Sliders[4]->setValue(30);
    EXPECT_FLOAT_EQ(window.Player()->Bands()[4].gain, 15.0f);
}

TEST_F(Window, TheListShowsThePlaylistAndAClickMovesItsCurrentEntry)
{
    // Three saved entries, each with a time.
    testsupport::writeFile(iniPath(), "[listcount]\nlistcount=3\n[1]\nfilename=/x/1.ogg\nsongname=one\ntime=00:01\n"
                                      "[2]\nfilename=/x/2.ogg\nsongname=two\ntime=00:02\n"
                                      "[3]\nfilename=/x/3.ogg\nsongname=three\ntime=00:03\n");
    TForm1 window({}, programFolder());
    // Flattens every column of every row of the list view; the view shows number, song name and
    // time, with no path column.
    const auto rows = [&] {
        QStringList texts;
        for (int i = 0; i < window.infomemo->topLevelItemCount(); ++i)
            for (int column = 0; column < window.infomemo->columnCount(); ++column)
                texts << window.infomemo->topLevelItem(i)->text(column);
        return texts;
    };
    // The view's own selected row, or -1, used to check that the view agrees with SelectedIndex.
    const auto shownSelection = [&] {
        const QList<QTreeWidgetItem*> selected = window.infomemo->selectedItems();
        return selected.isEmpty() ? -1 : window.infomemo->indexOfTopLevelItem(selected.first());
    };
    EXPECT_EQ(rows(), (QStringList{"1", "one", "00:01", "2", "two", "00:02", "3", "three", "00:03"}));
    // Loading a list selects nothing.
    EXPECT_EQ(window.SelectedIndex(), -1);
    // A click on the third row makes it current.
    window.infomemo->setCurrentItem(window.infomemo->topLevelItem(2));
    // Making a row current in the view moves the window's selected index to it.
    EXPECT_EQ(window.SelectedIndex(), 2);
    // Removing the last entry selects the new last one, in the list and in the playlist.
    window.SpeedButton4Click();
    // The third row is gone, and both the window and the view now select the new last row, index
    // 1.
    EXPECT_EQ(rows(), (QStringList{"1", "one", "00:01", "2", "two", "00:02"}));
    EXPECT_EQ(window.SelectedIndex(), 1);
    EXPECT_EQ(shownSelection(), 1);
    // Removing the first of the two leaves "two", renumbered 1, and the view selects row 0.
    window.SelectEntry(0);
    window.SpeedButton4Click();
    EXPECT_EQ(rows(), (QStringList{"1", "two", "00:02"}));
    EXPECT_EQ(shownSelection(), 0);
    // ClearAll empties the view and the playlist and drops the selection.
    window.ClearAll1Click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(window.SelectedIndex(), -1);
    EXPECT_EQ(window.EntryCount(), 0);
}

TEST_F(Window, TheTitleNamesThePlayingEntryNotTheSelectedOne)
{
    TForm1 window({}, programFolder());
    window.FormShow();
    // Added as second, then first, so the tagged tone is entry 1.
    window.AddPaths({second, first});
    ASSERT_EQ(window.EntryCount(), 2);
    // The title begins with the playing entry's song name followed by a bracketed time.
    const QString playing = QStringLiteral("Ἀνδρέας-夜の歌 [");
    window.SelectEntry(1);
    window.spSkinButton2Click();
    ASSERT_EQ(window.Player()->Mode(), TPlayerState::Playing);
    EXPECT_TRUE(window.windowTitle().startsWith(playing)) << window.windowTitle().toStdString();
    // After a tick, selecting another entry still leaves the playing one in the title.
    window.SelectEntry(0);  // selected, not played
    window.Timer_StatTimer();
    EXPECT_TRUE(window.windowTitle().startsWith(playing)) << window.windowTitle().toStdString();
    // The selected entry removed: the playing one moves up and still names the title.
    window.SpeedButton4Click();
    // Entry 0 is gone, so the playing entry is now index 0; the title and TitleText still name it.
    window.Timer_StatTimer();
    EXPECT_TRUE(window.windowTitle().startsWith(playing)) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.TitleText->text().startsWith(QStringLiteral("Ἀνδρέας")));
    // After Stop and a tick, the title falls back to the program name.
    window.spSkinButton4Click();
    window.Timer_StatTimer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessaly Ogg Player"));
    window.FormClose();
}

TEST_F(Window, WithoutTheSoundLibraryTheWindowSaysSoAndStaysQuiet)
{
    // An empty folder as the program folder, so the sound library cannot be loaded from it.
    QTemporaryDir empty;
    TForm1 window({}, empty.path());
    window.FormShow();
    // Showing the window reports the missing library in exactly one box.
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, QStringLiteral("BASS.DLL is not loaded."));
    EXPECT_EQ(desktop.boxes[0].caption, QStringLiteral("Confirm"));
    // The status timer never starts, so the label keeps its design-time text.
    EXPECT_FALSE(window.Timer_Stat->isActive());
    EXPECT_EQ(window.label_State->text(), QStringLiteral("label_State"));
    // Opening files reports that the player is not ready, in a second box.
    window.button6Click();
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text, QStringLiteral("Cannot open file (BassPlayer is not ready)"));
    window.spSkinButton2Click();
    window.FormClose();
    // Closing still saves an empty list; the default of -1 would reveal a missing key.
    EXPECT_EQ(common::IniFile(iniPath()).readInteger("listcount", "listcount", -1), 0);
}

} // namespace
