// The main window's CD player over CD images, heard at the disk speaker: which track each
// command starts and which row it leaves selected, pause and resume, the rip command and the
// close stopping playback, the drive box choosing the drive, and no drive at all.
#include "ripper/TMainForm.h"

#include "TestDiscs.h"
#include "media/MediaPlayer.h"
#include "support/DiskSpeaker.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"
#include "tools/CdImageWriter.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <thread>

using media::Mode;
using rippertest::DriveImages;
using rippertest::TestDisc;
using testsupport::DiskSpeaker;
using testsupport::StereoSamples;

namespace {

// Odd lengths, so reads never line up with track boundaries.
const std::vector<std::uint32_t> kFiveTracks{40, 31, 26, 57, 44};

// Each test builds this before its TMainForm, so the settings, desktop and drive images exist
// first and are destroyed after the window.
struct Fixture {
    explicit Fixture(const QStringList& images) : drives(images)
    {
        // Written in the constructor, so the settings are in place before the test constructs its
        // TMainForm.
        temp.writeIni("[general]\ncddb_automatically=0\n");
    }
    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    DriveImages drives;
};

// Tracks [first, last] (1-based) of a disc, as the speaker hears them.
StereoSamples tracks(const std::vector<std::uint32_t>& frames, int first, int last)
{
    StereoSamples all;
    for (int t = first; t <= last; ++t) {
        // expectedTrackAudio takes a 0-based track, hence t - 1: tracks(kFiveTracks, 4, 5) joins
        // the audio of index 3, 57 frames, and index 4, 44 frames.
        const auto audio = cdimage::expectedTrackAudio(t - 1, 0, frames[std::size_t(t - 1)]);
        all.insert(all.end(), audio.begin(), audio.end());
    }
    // Silent frames are stripped from the expected audio so it can be compared with
    // speaker.heard().
    return DiskSpeaker::withoutSilentFrames(all);
}

// Unlike waitUntil, it gives false on timeout without a last check, and each processEvents turn is
// limited to 10 ms.
bool waitFor(const std::function<bool()>& pred, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

int selectedRow(TMainForm& w)
{
    const auto items = w.ListView1->selectedItems();
    // -1 when no row or more than one row is selected.
    return items.size() == 1 ? w.ListView1->indexOfTopLevelItem(items.first()) : -1;
}

bool playedToTheEnd(TMainForm& w)
{
    // The mode is Stopped before anything plays too, so this is meaningful only after a command
    // has started playback.
    return waitFor([&] { return w.cdPlayer()->mode() == Mode::Stopped; });
}

enum class Command { Play, DoubleClick, Previous, Next };

struct RowCase {
    Command command;
    int selectedBefore;  // -1: none
    int track;           // started, and played on to the last
    int selectedAfter;   // -1: none
};

class RowRules : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowRules, EachCommandStartsItsTrackAndPlaysToTheEndOfTheDisc)
{
    const RowCase c = GetParam();
    const TestDisc disc(kFiveTracks);
    Fixture f({disc.cuePath()});
    DiskSpeaker speaker;
    TMainForm w;
    w.GetTrackList();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 5);
    ASSERT_NE(w.cdPlayer(), nullptr);
    w.ListView1->clearSelection();
    // DoubleClick cases need selectedBefore of 0 or more, since topLevelItem(-1) gives a null
    // item.
    if (c.selectedBefore >= 0)
        w.ListView1->topLevelItem(c.selectedBefore)->setSelected(true);
    switch (c.command) {
    case Command::Play:
        w.ID_Action_Play->trigger();
        break;
    case Command::DoubleClick:
        // Emitting the signal calls the connected slots directly, as a double-click on column 0
        // would.
        emit w.ListView1->itemDoubleClicked(w.ListView1->topLevelItem(c.selectedBefore), 0);
        break;
    case Command::Previous:
        w.ID_Action_Previous->trigger();
        break;
    case Command::Next:
        w.ID_Action_Next->trigger();
        break;
    }
    // Checked right after the command, before playback ends.
    EXPECT_EQ(selectedRow(w), c.selectedAfter);
    ASSERT_TRUE(playedToTheEnd(w));
    // Rows are 0-based and tracks 1-based: Play with row 3 selected starts track 4 and is heard
    // through track 5.
    EXPECT_EQ(speaker.heard(), tracks(kFiveTracks, c.track, 5));
}

// Next from the last row wraps to track 1 and row 0; Previous from row 0 or from no row goes to
// track 5 and row 4.
INSTANTIATE_TEST_SUITE_P(CdPlayer, RowRules,
                         ::testing::Values(RowCase{Command::Play, 3, 4, 3},         // row 04: track 4, then 5
                                           RowCase{Command::Play, -1, 1, -1},       // no row: track 1
                                           RowCase{Command::DoubleClick, 1, 2, 1},  //
                                           RowCase{Command::Next, 4, 1, 0},         // past the last row
                                           RowCase{Command::Next, 1, 3, 2},         //
                                           RowCase{Command::Previous, 0, 5, 4},     // before the first row
                                           RowCase{Command::Previous, -1, 5, 4},    //
                                           RowCase{Command::Next, -1, 1, 0}));

TEST(CdPlayer, PauseAndResumeLoseNothingAndRipAndCloseStopPlayback)
{
    // Long tracks give the sleeps below time to land mid-disc at a sound card's pace.
    const std::vector<std::uint32_t> frames{150, 120};
    const TestDisc disc(frames);
    Fixture f({disc.cuePath()});
    DiskSpeaker speaker(true);  // at a sound card's pace, so the commands land mid-disc
    TMainForm w;
    w.GetTrackList();
    w.ListView1->clearSelection();
    w.PlayClick();
    EXPECT_EQ(w.cdPlayer()->mode(), Mode::Playing);
    // The sleeps let playback advance; the heard audio must still equal both tracks whole, so
    // pause and resume may drop or repeat nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    w.PauseClick();
    EXPECT_EQ(w.cdPlayer()->mode(), Mode::Paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    w.ResumeClick();
    EXPECT_EQ(w.cdPlayer()->mode(), Mode::Playing);
    ASSERT_TRUE(playedToTheEnd(w));
    EXPECT_EQ(speaker.heard(), tracks(frames, 1, 2));

    // The rip command stops playback before anything else (here: no row is checked).
    w.PlayClick();
    ASSERT_EQ(w.cdPlayer()->mode(), Mode::Playing);
    // With no row checked, the command stops playback and then shows exactly one box.
    w.spSkinButton7Click();
    EXPECT_EQ(w.cdPlayer()->mode(), Mode::Stopped);
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].text, "Please select the tracks!");

    w.PlayClick();
    w.StopClick();
    EXPECT_EQ(w.cdPlayer()->mode(), Mode::Stopped);
    w.PlayClick();
    // Closing destroys the player, so cdPlayer() is null afterwards.
    w.FormCloseQuery();
    EXPECT_EQ(w.cdPlayer(), nullptr);
}

TEST(CdPlayer, PlaysTheDriveChosenInTheDriveBox)
{
    const TestDisc first(kFiveTracks);
    const std::vector<std::uint32_t> frames{33, 29};
    const TestDisc second(frames, QStringLiteral("second"));
    Fixture f({first.cuePath(), second.cuePath()});
    DiskSpeaker speaker;
    TMainForm w;
    w.spCDROMlist->setCurrentIndex(1);
    // Setting the index alone is followed by an explicit call to the change handler, and both come
    // before GetTrackList so the list is read from drive 1.
    w.spCDROMListChange();
    ASSERT_EQ(w.drive.selectedDrive(), 1);
    w.GetTrackList();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    w.ListView1->clearSelection();
    // Row 1 of the second disc is its last track, 29 frames, the only audio heard.
    w.ListView1->topLevelItem(1)->setSelected(true);
    w.PlayClick();
    ASSERT_TRUE(playedToTheEnd(w));
    EXPECT_EQ(speaker.heard(), tracks(frames, 2, 2));
}

TEST(CdPlayer, WithoutAnyDriveEveryCommandDoesNothing)
{
    // No images, so the window finds no drive.
    Fixture f({});
    DiskSpeaker speaker;
    TMainForm w;
    EXPECT_EQ(w.cdPlayer(), nullptr);
    for (QAction* a : {w.ID_Action_Play, w.ID_Action_Pause, w.ID_Action_Resume, w.ID_Action_Stop,
                       w.ID_Action_Previous, w.ID_Action_Next, w.ID_Action_EjectTray, w.ID_Action_CloseTray}) {
        // The actions stay enabled without a drive; triggering each must open no sound device and
        // raise no box.
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        a->trigger();
    }
    EXPECT_TRUE(speaker.samples().empty());  // no sound device was ever opened
    EXPECT_TRUE(f.desktop.boxes.empty());
}

} // namespace
