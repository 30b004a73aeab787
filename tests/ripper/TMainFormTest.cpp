// The ripper's main window over CD images: start-up, track list, format switch, selection,
// drive change, the rip command's checks, commands and closing.
#include "ripper/TMainForm.h"

#include "TestDiscs.h"
#include "common/ProgramPaths.h"
#include "ripper/RipperWindows.h"
#include "ripper/TAboutBox.h"
#include "ripper/TOptions.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using desktop::MessageIcon;
using rippertest::DriveImages;
using rippertest::TestDisc;

namespace {

// The status line and the warning box both show this text when no disc can be read.
const QString noDisc = QStringLiteral("Please load an audio CD into your CD drive!");

// Members are built in the order they are declared, so the settings folder and the scripted
// desktop exist before the drive images; the constructor body then writes the settings file.
struct Fixture {
    explicit Fixture(const QStringList& images)
        : drives(images)
    {
        // Track names as the track list builds them, without a CDDB lookup.
        temp.writeIni("[general]\ncddb_automatically=0\n");
    }
    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    // The images become the drives the form lists, in the order given, as the start-up test shows.
    DriveImages drives;
};

// Returns the top-level item at index k, or null past the last row.
QTreeWidgetItem* row(TMainForm& w, int k)
{
    return w.ListView1->topLevelItem(k);
}

// Collects column c of every row, from top to bottom.
QStringList column(TMainForm& w, int c)
{
    QStringList texts;
    for (int k = 0; k < w.ListView1->topLevelItemCount(); ++k)
        texts << row(w, k)->text(c);
    return texts;
}

// Only sets check marks and never clears them, so an empty list does nothing.
void check(TMainForm& w, std::initializer_list<int> rows)
{
    for (int k : rows)
        row(w, k)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
}

// Rows without any check state, such as a data track, are never listed.
std::vector<int> checkedRows(TMainForm& w)
{
    std::vector<int> rows;
    for (int k = 0; k < w.ListView1->topLevelItemCount(); ++k)
        if (row(w, k)->checkState(TMainForm::ColumnNo) == Qt::Checked)
            rows.push_back(k);
    return rows;
}

} // namespace

TEST(TMainForm, StartsWithTheDrivesTheUnknownDiscAndTheDefaultFolder)
{
    // The name gives the image file second.cue, shown as the second drive.
    const TestDisc second({75, 75}, QStringLiteral("second"));
    Fixture f({rippertest::twelveTrackDisc().cuePath(), second.cuePath()});
    // The fixture's settings file is replaced and then removed, so start-up finds no file.
    f.temp.writeIni({});  // no settings file at all
    QFile::remove(f.temp.iniPath());
    TMainForm w;
    EXPECT_EQ(w.windowTitle(), "Orvane CD Ripper");
    ASSERT_EQ(w.spCDROMlist->count(), 2);
    EXPECT_EQ(w.spCDROMlist->itemText(0), "disc.cue");
    EXPECT_EQ(w.spCDROMlist->itemText(1), "second.cue");
    EXPECT_EQ(w.spCDROMlist->currentIndex(), 0);
    // The selected drive starts at 0, matching the combo's current index.
    EXPECT_EQ(w.drive.selectedDrive(), 0);
    EXPECT_TRUE(w.Timer1->isActive());
    // With at least one drive, Timer1 polls every 500 ms.
    EXPECT_EQ(w.Timer1->interval(), 500);
    EXPECT_EQ(w.edit_artist->text(), "Unknown Artist");
    EXPECT_EQ(w.edit_album->text(), "Unknown Album");
    EXPECT_EQ(w.edit_genre->text(), "Unknown Genre");
    EXPECT_TRUE(w.mp3check->isChecked());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);  // the first poll reads the disc
    // No settings file: the defaults, the folder under the user's music folder.
    EXPECT_EQ(w.settings, ripper::RipperSettings{});
    // The default output folder joins the music folder, the artist and the album with the platform
    // separator.
    EXPECT_EQ(w.spSkinEdit1->text(),
              common::musicFolder() + QDir::separator() + "Unknown Artist" + QDir::separator() + "Unknown Album");
    EXPECT_TRUE(w.applicationFolder.endsWith(QDir::separator()));
    // The drive is not opened until a disc is read; after a read the handle is nonzero.
    EXPECT_EQ(w.drive.handle(), 0u);
}

TEST(TMainForm, WithoutADriveTheComboStaysEmptyAndNothingPolls)
{
    Fixture f({});
    TMainForm w;
    EXPECT_EQ(w.spCDROMlist->count(), 0);
    // With no drive the timer is never started.
    EXPECT_FALSE(w.Timer1->isActive());
    w.GetTrackList();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.spSLMsgOut->text(), noDisc);
}

TEST(TMainForm, TrackListOfTwelveTracks)
{
    Fixture f({rippertest::twelveTrackDisc().cuePath()});
    TMainForm w;
    // The artist is typed before the disc is read, to show that the read resets it.
    w.edit_artist->setText(QStringLiteral("Someone"));
    w.Timer1Timer();  // the poll finds the empty list and reads the disc
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 12);
    QStringList numbers, names;
    // Expected numbers run 01 to 12 and names Track-01.mp3 onward, because MP3 is the format
    // checked by default.
    for (int d = 1; d <= 12; ++d) {
        numbers << QString::asprintf("%.2d", d);
        names << QString::asprintf("Track-%.2d.mp3", d);
    }
    EXPECT_EQ(column(w, TMainForm::ColumnNo), numbers);
    EXPECT_EQ(column(w, TMainForm::ColumnSaveAs), names);
    // 15000 frames at 75 frames per second are 200 s, shown as 03:20 followed by a comma and the
    // frames left over.
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnLength), "03:20,00");
    // 15000 frames of 2352 bytes each make 35,280,000 bytes; divided by 1,048,576 this gives
    // 33.65, padded to eight characters before " M".
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnSize), "   33.65 M");
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnFrames), "15000");
    EXPECT_EQ(row(w, 1)->text(TMainForm::ColumnLength), "00:00,13");
    EXPECT_EQ(row(w, 2)->text(TMainForm::ColumnFrames), "60");
    // The frames column is filled in but hidden.
    EXPECT_TRUE(w.ListView1->isColumnHidden(TMainForm::ColumnFrames));
    EXPECT_TRUE(checkedRows(w).empty());
    EXPECT_EQ(w.ListView1->currentItem(), row(w, 0));
    EXPECT_EQ(w.spSLMsgOut->text(), "There are 12 songs in the CD");
    EXPECT_EQ(w.edit_artist->text(), "Unknown Artist");  // a new disc starts unknown
    EXPECT_NE(w.drive.handle(), 0u);

    // A filled list is not read again by the poll.
    row(w, 0)->setText(TMainForm::ColumnSaveAs, QStringLiteral("Mine.mp3"));
    // The list is not empty, so the poll leaves it alone and the name typed by the user is kept.
    w.Timer1Timer();
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnSaveAs), "Mine.mp3");

    // Refresh reads it again, with the checked format's extension.
    w.oggcheck->setChecked(true);
    // A fresh read names tracks with a lower-case .ogg, unlike the format switch below.
    w.GetTrackList();
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnSaveAs), "Track-01.ogg");
}

TEST(TMainForm, AnUnreadableDiscEmptiesTheList)
{
    const TestDisc disc({100, 100});
    Fixture f({disc.cuePath()});
    TMainForm w;
    w.GetTrackList();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    // Both image files are removed, so the drive has nothing to read.
    ASSERT_TRUE(QFile::remove(disc.binPath()));
    ASSERT_TRUE(QFile::remove(disc.cuePath()));  // the disc is gone
    w.GetTrackList();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.spSLMsgOut->text(), noDisc);
}

TEST(TMainForm, FormatSwitchReplacesTheLastThreeCharactersOfEveryName)
{
    const TestDisc disc({10, 10, 10});
    Fixture f({disc.cuePath()});
    TMainForm w;
    w.GetTrackList();
    row(w, 1)->setText(TMainForm::ColumnSaveAs, QStringLiteral("My Song.mp3"));
    // A name shorter than three characters is replaced completely by the switch.
    row(w, 2)->setText(TMainForm::ColumnSaveAs, QStringLiteral("ab"));  // shortened by the user
    // Each step names the button to check, the handler to call through a member pointer, and the
    // names expected afterwards.
    struct Step {
        QRadioButton* button;
        void (TMainForm::*click)();
        QStringList names;
    };
    const Step steps[] = {
        {w.oggcheck, &TMainForm::OggcheckClick, {"Track-01.Ogg", "My Song.Ogg", "Ogg"}},
        {w.mp3check, &TMainForm::mp3checkClick, {"Track-01.mp3", "My Song.mp3", "mp3"}},
        {w.wavcheck, &TMainForm::wavcheckClick, {"Track-01.wav", "My Song.wav", "wav"}},
    };
    for (const Step& s : steps) {
        // The button is checked before its handler runs, because a handler changes the names only
        // while its own button is checked.
        s.button->setChecked(true);
        (w.*s.click)();
        EXPECT_EQ(column(w, TMainForm::ColumnSaveAs), s.names);
    }
    // A click that leaves the button unchecked changes nothing.
    (w.*steps[0].click)();
    EXPECT_EQ(column(w, TMainForm::ColumnSaveAs), steps[2].names);
}

TEST(TMainForm, SelectAllInvertsCheckMarksAndSelection)
{
    const TestDisc disc({10, 10, 10, 10});
    Fixture f({disc.cuePath()});
    TMainForm w;
    w.GetTrackList();
    // Start state: nothing selected, rows 0 and 2 checked, row 1 selected.
    w.ListView1->clearSelection();
    check(w, {0, 2});
    row(w, 1)->setSelected(true);
    // The command flips both the check mark and the selection of each row: checks go from {0,2} to
    // {1,3}, and rows 0 and 3 become selected while row 1 loses its selection.
    w.ID_Action_InvertClick();
    EXPECT_EQ(checkedRows(w), (std::vector<int>{1, 3}));
    EXPECT_TRUE(row(w, 0)->isSelected());
    EXPECT_FALSE(row(w, 1)->isSelected());
    EXPECT_TRUE(row(w, 3)->isSelected());

    // The check box does the same, whatever its own state.
    w.selectAllCheck->click();
    EXPECT_EQ(checkedRows(w), (std::vector<int>{0, 2}));
    w.selectAllCheck->click();
    EXPECT_EQ(checkedRows(w), (std::vector<int>{1, 3}));
}

// sendEvent delivers the press and the release to the tree at once, without going through the
// event loop.
void pressSpace(TMainForm& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(w.ListView1, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(w.ListView1, &release);
}

// Space toggles the current row's check mark from whichever of its cells has the focus; a
// data track's row has none to toggle.
TEST(TMainForm, SpaceTogglesTheCurrentRowsCheckMarkFromAnyColumn)
{
    const TestDisc disc({10, 10, 20});
    // The third track becomes a data track, so its row has no check box.
    disc.makeDataTrack(3);
    Fixture f({disc.cuePath()});
    TMainForm w;
    w.GetTrackList();
    w.ListView1->clearSelection();
    // Called with an empty list, check leaves every row unchecked.
    check(w, {});
    // Only the visible columns are tried; the frames column is hidden.
    for (int c : {int(TMainForm::ColumnNo), int(TMainForm::ColumnSaveAs), int(TMainForm::ColumnLength),
                  int(TMainForm::ColumnSize)}) {
        // Passing a column makes that cell of row 1 the current one.
        w.ListView1->setCurrentItem(row(w, 1), c);
        pressSpace(w);
        EXPECT_EQ(checkedRows(w), std::vector<int>{1}) << "column " << c;
        pressSpace(w);
        EXPECT_EQ(checkedRows(w), std::vector<int>{}) << "column " << c;
    }
    w.ListView1->setCurrentItem(row(w, 2), TMainForm::ColumnSaveAs);
    pressSpace(w);
    // The data row holds no check-state data at all, not even Unchecked.
    EXPECT_EQ(row(w, 2)->data(TMainForm::ColumnNo, Qt::CheckStateRole), QVariant());
    EXPECT_EQ(checkedRows(w), std::vector<int>{});
}

TEST(TMainForm, ChoosingAnotherDriveReadsItsDiscAndTheSameDriveDoesNothing)
{
    const TestDisc first({10, 10, 10});
    const TestDisc second({20, 20}, QStringLiteral("second"));
    Fixture f({first.cuePath(), second.cuePath()});
    TMainForm w;
    w.GetTrackList();
    row(w, 0)->setText(TMainForm::ColumnSaveAs, QStringLiteral("Kept.mp3"));
    // Index 0 is already the current drive, so the change handler does not read the disc again and
    // the typed name is kept.
    w.spCDROMlist->setCurrentIndex(0);
    w.spCDROMListChange();
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnSaveAs), "Kept.mp3");
    w.spCDROMlist->setCurrentIndex(1);
    w.spCDROMListChange();
    EXPECT_EQ(w.drive.selectedDrive(), 1);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 2);
    // The second disc's first track has 20 frames, which shows that its disc is now listed.
    EXPECT_EQ(row(w, 0)->text(TMainForm::ColumnFrames), "20");
}

TEST(TMainForm, RipChecksTheDiscTheTracksAndTheFolderBeforeRipping)
{
    const TestDisc disc({10, 10});
    Fixture f({disc.cuePath()});
    QTemporaryDir out;
    TMainForm w;
    w.GetTrackList();

    // No track checked.
    w.spSkinEdit1->setText(out.filePath(QStringLiteral("a/b")));
    w.spSkinButton7Click();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, "Please select the tracks!");
    EXPECT_EQ(f.desktop.boxes[0].caption, "");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    // The folder is not made when the check fails.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("a"))));

    // Folders that cannot be made: below a file, or none named.
    check(w, {1});
    // A plain file named "file" makes "file/sub" impossible to create.
    testsupport::writeFile(out.filePath(QStringLiteral("file")), "x");
    // Two bad folders are tried: one below a file, and an empty name.
    for (const QString& folder : {out.filePath(QStringLiteral("file/sub")), QString()}) {
        f.desktop.boxes.clear();
        w.spSkinEdit1->setText(folder);
        w.spSkinButton7Click();
        ASSERT_EQ(f.desktop.boxes.size(), 1u) << qPrintable(folder);
        EXPECT_EQ(f.desktop.boxes[0].text, "Invalid Output Folder Name!");
        EXPECT_EQ(f.desktop.boxes[0].caption, "");
        EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
    }

    // All well: the folder and its parents are made, no box.
    f.desktop.boxes.clear();
    w.spSkinEdit1->setText(out.filePath(QStringLiteral("a/b")));
    w.spSkinButton7Click();
    EXPECT_TRUE(f.desktop.boxes.empty());
    // Both a and its child b now exist as folders.
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("a/b"))).isDir());
    // A successful check leaves the check marks as they were.
    EXPECT_EQ(checkedRows(w), std::vector<int>{1});

    // The disc gone: the list empties and the user is told.
    ASSERT_TRUE(QFile::remove(disc.cuePath()));
    w.spSkinButton7Click();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, noDisc);
    EXPECT_EQ(f.desktop.boxes[0].caption, "");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
}

TEST(TMainForm, OutputFolderBrowse)
{
    Fixture f({});
    TMainForm w;
    const QString before = w.spSkinEdit1->text();
    // Answers are taken in order: the first dialog is cancelled with an empty string, the second
    // returns /media/rips.
    f.desktop.answerFiles({QString(), QStringLiteral("/media/rips")});
    w.spSkinButton8Click();
    // Cancelling keeps the folder that was shown before.
    EXPECT_EQ(w.spSkinEdit1->text(), before);
    w.spSkinButton8Click();
    EXPECT_EQ(w.spSkinEdit1->text(), "/media/rips");
    EXPECT_EQ(f.desktop.dialogCaptions, QStringList({"Select a directory", "Select a directory"}));
    EXPECT_EQ(w.spSkinButton8->toolTip(), "Select an output folder");
}

// A data track is listed as such, without a check box; Select All leaves it out, and a rip
// job never holds it checked.
TEST(TMainForm, ADataTrackIsShownButNeverChecked)
{
    const TestDisc disc({10, 10, 20});
    disc.makeDataTrack(3);
    Fixture f({disc.cuePath()});
    TMainForm w;
    w.GetTrackList();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    // The size column of a data track shows "Data track" instead of a size.
    EXPECT_EQ(row(w, 2)->text(TMainForm::ColumnSize), "Data track");
    EXPECT_FALSE(row(w, 2)->flags() & Qt::ItemIsUserCheckable);
    // Select All checks only the two audio rows.
    w.ID_Action_InvertClick();
    EXPECT_EQ(checkedRows(w), std::vector<int>({0, 1}));
    row(w, 2)->setCheckState(TMainForm::ColumnNo, Qt::Checked); // whatever reaches the item
    // takeEdits copies the list's state into the session, from which the rip job is built.
    w.takeEdits();
    const ripper::RipJob job = w.session.ripJob();
    ASSERT_EQ(job.rows.size(), 3u);
    EXPECT_TRUE(job.rows[0].checked && job.rows[1].checked);
    // The rip job keeps the data row but never marks it checked, whatever the item says.
    EXPECT_FALSE(job.rows[2].checked);
}

// The folder follows artist and album as they are typed, until the user types or picks a
// folder of their own; reading the disc again gives the folder back to the disc.
TEST(TMainForm, TheOutputFolderFollowsTheDiscUntilTheUserChoosesOne)
{
    const TestDisc disc({10, 10});
    Fixture f({disc.cuePath()});
    // A rip folder is configured, so the output folder starts under /rips.
    f.temp.writeIni("[general]\ncddb_automatically=0\n[folder]\nrip_folder=/rips\n");
    TMainForm w;
    w.GetTrackList();
    EXPECT_EQ(w.spSkinEdit1->text(), "/rips/Unknown Artist/Unknown Album");
    w.edit_artist->setText(QStringLiteral("AC/DC"));
    // setText does not emit textEdited, so the signal is emitted by hand to act as typing.
    emit w.edit_artist->textEdited(w.edit_artist->text());
    // The slash in "AC/DC" becomes a dash, so the artist stays a single folder level.
    EXPECT_EQ(w.spSkinEdit1->text(), "/rips/AC-DC/Unknown Album");
    w.edit_album->setText(QStringLiteral("Live"));
    emit w.edit_album->textEdited(w.edit_album->text());
    EXPECT_EQ(w.spSkinEdit1->text(), "/rips/AC-DC/Live");

    w.spSkinEdit1->setText(QStringLiteral("/mine"));
    // Typing a folder of one's own stops the folder from following later artist and album edits.
    emit w.spSkinEdit1->textEdited(w.spSkinEdit1->text());
    w.edit_album->setText(QStringLiteral("Other"));
    emit w.edit_album->textEdited(w.edit_album->text());
    EXPECT_EQ(w.spSkinEdit1->text(), "/mine");

    w.GetTrackList();
    // Reading the disc again sets the artist and album back to unknown and gives the folder back
    // to the disc.
    EXPECT_EQ(w.spSkinEdit1->text(), "/rips/Unknown Artist/Unknown Album");
}

TEST(TMainForm, MenusToolBarAndShortcuts)
{
    Fixture f({});
    TMainForm w;
    // Each entry names a menu title, an action text and its shortcut; an empty key means no
    // shortcut.
    struct Entry {
        const char* menu;
        const char* text;
        const char* key;
    };
    const Entry entries[] = {
        {"File", "Open CD Image...", ""}, {"File", "Eject Tray", ""}, {"File", "Close Tray", ""},
        {"File", "CD Information (CDDB)", ""}, {"File", "Options", ""}, {"File", "Exit", ""},
        {"CD Ripper", "Refresh", "Ctrl+F"}, {"CD Ripper", "Rip", "Ctrl+Z"},
        {"CD Ripper", "Select All / Unselect  All", ""}, {"CD Ripper", "Rename", ""},
        {"CD Ripper", "Batch Rename", ""}, {"CD Player", "Play", "Ctrl+P"}, {"CD Player", "Stop", "Ctrl+L"},
        {"CD Player", "Pause", "Ctrl+K"}, {"CD Player", "Resume", "Ctrl+R"}, {"CD Player", "Previous", "Ctrl+T"},
        {"CD Player", "Next", "Ctrl+N"}, {"Tools", "ID3 Editor", "Ctrl+I"}, {"Tools", "Ogg Player", "Ctrl+Y"},
        {"Tools", "Clone CD", ""}, {"Tools", "*** Orvane CD Burner ***", ""},
        {"Tools", "*** Orvane Audio Editor***", ""}, {"Help", "About", ""},
    };
    // Every menu with a matching title is searched, the last matching action wins, and ASSERT
    // stops at the first entry not found.
    for (const Entry& e : entries) {
        QAction* found = nullptr;
        for (QAction* menu : w.menuBar()->actions())
            if (menu->text() == e.menu)
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == e.text)
                        found = a;
        ASSERT_NE(found, nullptr) << e.menu << " / " << e.text;
        // toString gives an empty string for an action without a shortcut.
        EXPECT_EQ(found->shortcut().toString(), e.key) << e.text;
    }
    QStringList hints;
    // Separators carry no tooltip, so they are skipped and only the buttons' hints are compared,
    // in toolbar order.
    for (QAction* a : w.toolBar->actions())
        if (!a->isSeparator())
            hints << a->toolTip();
    EXPECT_EQ(hints, QStringList({"Play", "Pause", "Resume", "Stop", "Previous", "Next", "Refresh",
                                  "CD Information (CDDB)", "Eject Tray", "Close Tray"}));
}

TEST(TMainForm, ToolsStartTheSiblingPrograms)
{
    Fixture f({});
    TMainForm w;
    // The Ogg Player is started twice, once from the menu action and once from the button, and
    // both start the same program.
    w.ID_Action_OggPlayer->trigger();
    w.oggPlayerButton->click();
    w.ID_Action_CDBurner->trigger();
    w.ID_Action_AudioEditor->trigger();
    QStringList started;
    for (const auto& s : f.desktop.startedPrograms)
        started << s.program;
    // Programs are started by name from the program folder, with no extension added.
    const QString folder = common::programFolder() + QDir::separator();
    EXPECT_EQ(started, QStringList({folder + "TessalyOggPlayer", folder + "TessalyOggPlayer",
                                    folder + "OrvaneCDBurner", folder + "OrvaneAudioEditor"}));
}

TEST(TMainForm, OpenCDImageAddsTheImageAndReadsIt)
{
    const TestDisc first({10});
    const TestDisc added({30, 30, 30}, QStringLiteral("added"));
    QTemporaryDir junk;
    // The file ends in .cue but is not a cue sheet.
    const QString notAnImage = junk.filePath(QStringLiteral("notes.cue"));
    testsupport::writeFile(notAnImage, "this is no cue sheet\n");
    Fixture f({first.cuePath()});
    TMainForm w;
    w.GetTrackList();

    // The three answers are used in turn by the three clicks below.
    f.desktop.answerFiles({QString(), notAnImage, added.cuePath()});
    w.OpenCDImageClick();  // cancelled
    EXPECT_EQ(w.spCDROMlist->count(), 1);
    EXPECT_TRUE(f.desktop.boxes.empty());

    // The error box names the file, and the drives, the selection and the list stay as they were.
    w.OpenCDImageClick();  // not an image
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains(notAnImage));
    EXPECT_EQ(w.spCDROMlist->count(), 1);
    EXPECT_EQ(w.drive.selectedDrive(), 0);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);

    // The image is appended as the second drive, selected, and its three tracks are read.
    w.OpenCDImageClick();
    ASSERT_EQ(w.spCDROMlist->count(), 2);
    EXPECT_EQ(w.spCDROMlist->itemText(1), "added.cue");
    EXPECT_EQ(w.spCDROMlist->currentIndex(), 1);
    EXPECT_EQ(w.drive.selectedDrive(), 1);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 3);
}

TEST(TMainForm, OpenCDImageWithoutADriveStartsPolling)
{
    const TestDisc added({30, 30});
    Fixture f({});
    TMainForm w;
    // No drive at start-up, so no timer runs yet.
    ASSERT_FALSE(w.Timer1->isActive());
    f.desktop.answerFiles({added.cuePath()});
    w.OpenCDImageClick();
    EXPECT_EQ(w.spCDROMlist->count(), 1);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 2);
    // Opening an image gives the form a drive, so polling starts.
    EXPECT_TRUE(w.Timer1->isActive());
}

TEST(TMainForm, ClosingClosesTheDriveAndWritesTheSkinBack)
{
    const TestDisc disc({10});
    Fixture f({disc.cuePath()});
    // skin=3 is read when the window is built.
    f.temp.writeIni("[skins]\nskin=3\n[general]\ncddb_automatically=0\n");
    TMainForm w;
    w.GetTrackList();
    ASSERT_NE(w.drive.handle(), 0u);
    f.temp.writeIni("[general]\ncddb_automatically=0\n");  // the skin key lost meanwhile
    // The window is shown so that close goes through the normal close handling; it returns true
    // when the close is accepted.
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(w.drive.handle(), 0u);
    // The skin held since start-up is written back, so the key lost from the file returns.
    EXPECT_TRUE(f.temp.readIni().contains("[skins]\nskin=3\n"));
}

TEST(RipperWindows, CreatesTheSecondaryWindowsTheMainWindowShows)
{
    Fixture f({});
    RipperWindows windows;
    TMainForm& w = windows.mainForm();
    // The main form's windows hold the Options and About windows, and Options is parented to the
    // main form.
    ASSERT_NE(w.windows.options, nullptr);
    ASSERT_NE(w.windows.about, nullptr);
    EXPECT_EQ(w.windows.options->parentWidget(), &w);
    // Options are shown modally: close them as soon as they are up.
    QTimer::singleShot(0, w.windows.options, [&] {
        EXPECT_TRUE(w.windows.options->isVisible());
        w.windows.options->Button2Click();
    });
    // trigger returns only after the modal dialog has closed, so the check below sees it hidden.
    w.ID_Action_Options->trigger();
    EXPECT_FALSE(w.windows.options->isVisible());
}
