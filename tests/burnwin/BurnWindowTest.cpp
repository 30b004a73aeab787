/*
 * Drives the burner's write window in process, through its slots and buttons as a user would,
 * against the image recorder that withImageRecorder selects. The fixture's desktop catches every
 * message box, so tests read and answer them in order, and waitForRunEnd runs the event loop until
 * a write has ended. enabledState condenses which controls are usable into a five-character
 * string, compared before, during and after runs. Audio images are ripped back and compared with
 * their sources.
 */
#include "BurnWindowFixture.h"

#include "burner/Tmain.h"
#include "burner/Twrite.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/TCDWriterXP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QAction>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

using burnwintest::BurnWindowFixture;
using desktop::MessageIcon;
using desktop::MessageResult;
using DiscState = cdwriter::ImageRecorder::DiscState;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The image recorder is the last entry, after any real recorder of the machine.
Twrite& withImageRecorder(BurnWindowFixture& f)
{
    Twrite& w = f.write();
    // The click handler follows the index change so the window takes up the recorder, as
    // selectedRecorder in the first test confirms.
    w.cboDevices->setCurrentIndex(w.cboDevices->count() - 1);
    w.cboDevicesClick();
    return w;
}

QStringList wavs(BurnWindowFixture& f, int count, int blocks)
{
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files << f.wav(QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0')), blocks + i);
    return files;
}

// Which buttons are enabled: Test Burn, Burn, Stop, Close, then the device box.
std::string enabledState(const Twrite& w)
{
    std::string out;
    for (const QWidget* widget : {static_cast<const QWidget*>(w.testWriteDisc), static_cast<const QWidget*>(w.cmdWriteDisc),
                                  static_cast<const QWidget*>(w.cmdCancel), static_cast<const QWidget*>(w.cmdclose),
                                  static_cast<const QWidget*>(w.cboDevices)})
        out += widget->isEnabled() ? '1' : '0';
    // '1' means enabled. "11011" is ready (everything but Stop) and "00100" is writing (only
    // Stop).
    return out;
}

TEST(BurnWindow, ShowsTheRecorderItsSpeedsAndTheDisc)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    EXPECT_EQ(s(w.cboDevices->currentText()), s(f.imageFolder() + ":   Image Recorder Orvane"));
    EXPECT_EQ(w.selectedRecorder, w.cboDevices->count() - 1);
    // Fourteen speeds: 48x down to 4x in steps of 4, then 2x and 1x.
    EXPECT_EQ(w.cboWriteSpeed->count(), 14);
    EXPECT_EQ(s(w.cboWriteSpeed->currentText()), "48x");
    EXPECT_TRUE(w.chkUseBurnProof->isEnabled());

    f.recorder().setDiscState(DiscState::Closed);
    f.main().settings.burnProof = true;
    f.main().settings.cacheLocally = false;
    // FormShow reads the disc state and the settings, so it comes after both are changed.
    w.FormShow();
    EXPECT_EQ(s(w.discstatus->text()), "Disc is Closed");
    EXPECT_EQ(s(w.disctype->text()), "CD-DA/CD-ROM");
    EXPECT_FALSE(w.chkCacheFiles->isChecked());
    EXPECT_TRUE(w.chkUseBurnProof->isChecked());
    EXPECT_EQ(enabledState(w), "11011");

    // prepare(false) sets the window up for an MP3 CD with a single total bar. prepare(true) sets
    // it up for an audio CD with a track bar as well.
    w.prepare(false);
    EXPECT_EQ(s(w.lblTrackProgress->text()), "Total Written");
    EXPECT_TRUE(w.prgTotalProgress->isHidden());
    w.prepare(true);
    EXPECT_EQ(s(w.lblTrackProgress->text()), "Track Written");
    EXPECT_FALSE(w.prgTotalProgress->isHidden());
}

TEST(BurnWindow, RefusesInOrderAndARefusedTestBurnLeavesTheNextBurnReal)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    const QString wav = f.wav(QStringLiteral("one.wav"), 30);
    f.main().settings.promptSaveOpenNew = false;

    // In every case the test-burn question comes first and is followed by exactly one refusal, so
    // a bad disc is reported even when files are present.
    const struct {
        DiscState disc;
        bool withFile;
        bool audioCd;
        const char* refusal;
    } cases[] = {
        {DiscState::Absent, true, true, "Please load an empty disc for recording."},
        {DiscState::Appendable, true, true, "Please insert an empty disc for recording."},
        {DiscState::Closed, true, true, "Please insert an empty disc for recording."},
        {DiscState::Blank, false, true, "Please add audio files and try again!"},
        // A WAV joins the audio track list only: an MP3 CD of it is empty.
        {DiscState::Blank, true, false, "Please add audio files and try again!"},
    };
    for (const auto& c : cases) {
        f.main().cmd_newClick();
        if (c.withFile)
            f.add({wav});
        f.recorder().setDiscState(c.disc);
        w.prepare(c.audioCd);
        f.desktop.boxes.clear();
        w.testWriteDiscClick();
        // Two boxes: the question, answered so that the run goes on, and then the refusal.
        ASSERT_EQ(f.desktop.boxes.size(), 2u) << c.refusal;
        EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Question);
        EXPECT_EQ(s(f.desktop.boxes[0].text),
                  "No date will be physically written to the disc and it will remain BLANK. \r"
                  "Test Write is only for test purpose. Continue test?");
        EXPECT_EQ(s(f.desktop.boxes[1].text), c.refusal);
        EXPECT_EQ(s(f.desktop.boxes[1].caption), "Error");
        EXPECT_EQ(f.desktop.boxes[1].icon, MessageIcon::Error);
        // A refused test burn must clear the test flag, or the real Burn at the end would only
        // test.
        EXPECT_FALSE(f.writer().TestWrite()) << c.refusal;
        EXPECT_FALSE(f.writer().IsBusy());
    }

    // Answering No to the question starts nothing at all.
    f.desktop.boxes.clear();
    f.desktop.answerBoxes({MessageResult::No});
    w.testWriteDiscClick();
    EXPECT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_FALSE(f.writer().IsBusy());

    // The Burn that follows writes the disc for real.
    w.prepare(true);
    w.cmdWriteDiscClick();
    f.waitForRunEnd();
    EXPECT_EQ(f.images().filter(QStringLiteral(".cue")).size(), 1) << s(f.images().join(", "));
    EXPECT_EQ(s(f.boxTexts().last()), "Writing is complete!");
}

TEST(BurnWindow, AnAudioCdOfMoreThan99TracksIsRefusedBeforeAnythingIsWritten)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    // 100 single-track files of 2 to 101 blocks.
    f.add(wavs(f, 100, 1));
    w.prepare(true);
    f.desktop.boxes.clear();
    w.cmdWriteDiscClick();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].text), "An audio CD holds at most 99 tracks. Please remove some and try again!");
    EXPECT_EQ(s(f.desktop.boxes[0].caption), "Error");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
    EXPECT_FALSE(f.writer().IsBusy());
    EXPECT_TRUE(f.images().isEmpty());

    // Ninety-nine fit.
    f.main().selectRow(99);
    f.main().cmd_remove_trackClick();
    w.cmdWriteDiscClick();
    f.waitForRunEnd();
    EXPECT_EQ(s(f.boxTexts().last()), "Writing is complete!");
    EXPECT_EQ(f.images().filter(QStringLiteral(".cue")).size(), 1) << s(f.images().join(", "));
}

TEST(BurnWindow, AudioCompilationIsWrittenWithTheStatusOfEachTrackAndRipsBackBitExact)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    QStringList files = wavs(f, 12, 20);
    // Track 5 becomes an MP3, so the list mixes formats. It still counts as one of the 12 audio
    // tracks.
    files[4] = f.mp3(QStringLiteral("t05.mp3"), 1);
    f.add(files);
    ASSERT_EQ(f.writer().GetAudioTrackCount(), 12);

    std::map<int, QStringList> seen;  // the status line of every event, by track
    // Records the status text at each start and progress event, so the messages shown for a track
    // can be checked after the run.
    QObject::connect(&f.writer(), &cdwriter::TCDWriterXP::OnTrackWriteStart, &w,
                     [&](int track, int) { seen[track] << w.status->text(); });
    QObject::connect(&f.writer(), &cdwriter::TCDWriterXP::OnTrackWriteStatus, &w, [&](int track, int, int) {
        seen[track] << w.status->text();
        // While writing, only Stop is usable and the cursor shows the wait shape.
        EXPECT_EQ(enabledState(w), "00100");
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    });
    w.prepare(true);
    w.FormShow();
    w.cmdWriteDiscClick();
    f.waitForRunEnd();

    ASSERT_GE(seen[7].size(), 2);
    EXPECT_EQ(s(seen[7].first()), "Preparing to Write Track 7");
    EXPECT_EQ(s(seen[7].last()), "Writing Track 07....");
    EXPECT_EQ(s(seen[12].last()), "Writing Track 12....");
    EXPECT_EQ(s(w.status->text()), "Writing Complete!");
    EXPECT_EQ(w.prgTrackProgress->value(), 100);
    EXPECT_EQ(w.prgTotalProgress->value(), 100);
    EXPECT_EQ(enabledState(w), "11011");
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].text), "Writing is complete!");
    EXPECT_EQ(s(f.desktop.boxes[0].caption), "Complete");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    // A real run leaves the disc ejected.
    EXPECT_FALSE(f.writer().IsDiscPresent());

    const QStringList cues = QDir(f.imageFolder()).entryList({QStringLiteral("*.cue")});
    ASSERT_EQ(cues.size(), 1);
    QTemporaryDir out;
    const std::vector<QByteArray> ripped = burnwintest::ripBack(QDir(f.imageFolder()).filePath(cues.first()), out.path());
    ASSERT_EQ(ripped.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        if (i == 4)
            continue;  // the MP3: decoded, not bit-exact with anything
        EXPECT_EQ(ripped[std::size_t(i)], burnwintest::pcmOf(files[i])) << "track " << i + 1;
    }
    // The MP3 is checked by size only: at least nine tenths of 44100 × 4 = 176400 bytes, which is
    // 158760 bytes.
    EXPECT_GE(ripped[4].size(), 44100 * 4 * 9 / 10);
}

// The Burn command of the main window names the disc after the playlist it holds.
TEST(BurnWindow, TheBurnCommandTitlesTheDiscAfterItsPlaylist)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    const QStringList files = wavs(f, 2, 10);
    const QString playlist = f.path(QStringLiteral("Summer Mix.m3u"));
    testsupport::writeFile(playlist, (QFileInfo(files[0]).fileName() + "\r\n" + QFileInfo(files[1]).fileName() + "\r\n").toUtf8());
    // As the Open command opens it.
    f.main().playlistFileName = playlist;
    ASSERT_TRUE(f.main().openfile(playlist));
    bool ran = false;
    // ASSERT_TRUE(ran) after trigger() returns requires this timer to fire within the trigger,
    // from the event loop that runs while the window is shown. The timer writes the disc, waits
    // for the run to end and closes the window, so that trigger can return.
    QTimer::singleShot(0, &w, [&] {
        ran = w.isVisible();
        w.cmdWriteDiscClick();
        f.waitForRunEnd();
        w.cmdcloseClick();
    });
    f.main().actBurn->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(s(f.boxTexts().join("|")), "Writing is complete!");
    const QStringList cues = QDir(f.imageFolder()).entryList({QStringLiteral("*.cue")});
    ASSERT_EQ(cues.size(), 1);
    const QByteArray sheet = testsupport::readFile(QDir(f.imageFolder()).filePath(cues.first()));
    // The disc title is the playlist's base name, and a track's title is its file name without the
    // extension.
    EXPECT_TRUE(sheet.contains("\nTITLE \"Summer Mix\"\n")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("    TITLE \"t01\"\n")) << sheet.constData();
}

TEST(BurnWindow, CompletedTestBurnCyclesTheTrayAndWritesNothing)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    f.main().settings.testWritingPrompt = false;
    f.add(wavs(f, 2, 10));
    w.prepare(true);
    w.testWriteDiscClick();
    // The run may end before this line, so either it is still busy or its box is already up.
    EXPECT_TRUE(f.writer().IsBusy() || !f.desktop.boxes.empty());
    f.waitForRunEnd();
    EXPECT_EQ(s(f.boxTexts().join("|")), "Writing is complete!");
    // A finished test burn clears the test flag, as a refused one does.
    EXPECT_FALSE(f.writer().TestWrite());
    EXPECT_TRUE(f.images().isEmpty()) << s(f.images().join(", "));
    // Ejected and loaded again: the blank disc is back in the tray.
    EXPECT_TRUE(f.writer().IsDiscPresent());
    EXPECT_EQ(f.writer().GetDiscStatus(), cdwriter::DiscStatusEmpty);
}

TEST(BurnWindow, StopCancelsTheRunWhichCannotBeClosedMeanwhile)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    f.main().settings.testWritingPrompt = false;
    // The recorder keeps a real one's pace, so the run is still going when the window has seen
    // track 2 start, however busy the machine.
    qputenv("ORVANE_IMAGE_RECORDER_PACE", "1");
    // Unsets the pace variable when the test ends, even after a failed assertion, so later tests
    // in the process run unpaced.
    const auto unpaced = qScopeGuard([] { qunsetenv("ORVANE_IMAGE_RECORDER_PACE"); });
    // Track 1 is short and tracks 2 and 3 are long, so track 2 starts soon and stopping during it
    // leaves most of the run to cancel.
    f.add({f.wav(QStringLiteral("a.wav"), 4000, true), f.wav(QStringLiteral("b.wav"), 40000, true),
           f.wav(QStringLiteral("c.wav"), 40000, true)});
    w.prepare(true);
    w.show();
    bool stopped = false;
    QObject::connect(&f.writer(), &cdwriter::TCDWriterXP::OnTrackWriteStart, &w, [&](int track, int) {
        // stopped limits the handler to a single pass, so the close attempts and the Stop click
        // happen only once.
        if (track != 2 || stopped)
            return;
        // Escape, the window manager's close and the Close button are all refused while busy.
        w.reject();
        w.close();
        w.cmdcloseClick();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isBusy());
        stopped = true;
        w.cmdCancel->click();
    });
    w.cmdWriteDiscClick();
    f.waitForRunEnd();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(s(w.status->text()), "Writing Cancelled......");
    EXPECT_EQ(enabledState(w), "11011");
    // A cancel shows no box, unlike a completion or an error.
    EXPECT_TRUE(f.desktop.boxes.empty());
    EXPECT_TRUE(f.images().isEmpty()) << s(f.images().join(", "));
    EXPECT_TRUE(f.writer().IsDiscPresent());  // the tray was cycled
    w.cmdcloseClick();
    EXPECT_FALSE(w.isVisible());
}

TEST(BurnWindow, WriteErrorShowsItsMessageAndMakesTheWindowReady)
{
    BurnWindowFixture f;
    Twrite& w = withImageRecorder(f);
    f.main().settings.testWritingPrompt = false;
    const QString gone = f.wav(QStringLiteral("gone.wav"), 30);
    f.add({f.wav(QStringLiteral("stays.wav"), 30), gone});
    // Removed after it joined the list, so the failure comes during the run and not when the file
    // is added.
    ASSERT_TRUE(QFile::remove(gone));
    w.prepare(true);
    w.testWriteDiscClick();
    f.waitForRunEnd();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].caption), "Error");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(f.desktop.boxes[0].text.isEmpty());
    EXPECT_EQ(s(w.status->text()), "A write error occurred..");
    EXPECT_EQ(enabledState(w), "11011");
    EXPECT_FALSE(f.writer().TestWrite());
    EXPECT_TRUE(f.images().isEmpty()) << s(f.images().join(", "));
}

TEST(BurnWindow, WithoutAnyRecorderTheQuestionDecidesWhetherTheProgramGoesOn)
{
    for (const MessageResult answer : {MessageResult::Yes, MessageResult::No}) {
        burnertest::BurnerFixture f;
        qputenv("ORVANE_IMAGE_RECORDER_DIR", "none");  // the image recorder off: no recorder at all
        f.desktop.answerBoxes({answer});
        // Skipped where a real recorder exists, since the question comes only when there are none.
        if (f.windows().writer().GetDeviceCount() > 0)
            GTEST_SKIP() << "this machine has a recorder";
        Twrite& w = f.windows().writeWindow();
        // Building the write window asks the question, which gets the answer queued above.
        ASSERT_GE(f.desktop.boxes.size(), 1u);
        EXPECT_EQ(s(f.desktop.boxes[0].text),
                  "There are no compatible CDR drives reported. Please close the\r"
                  "other CD programs which is handling your CDR Drive (CD Player, \r"
                  "CD Ripper, CD Writer, etc.), then Start Kestrin CD Writer again.\r"
                  "\r"
                  "               Now start Kestrin CD Writer in any case?");
        EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
        EXPECT_EQ(f.desktop.boxes[0].buttons, desktop::MessageButtons::YesNo);
        f.main().show();
        QCoreApplication::processEvents();
        // After No, the main window stays hidden even though show() was called.
        if (answer == MessageResult::No) {
            EXPECT_FALSE(f.main().isVisible());
            continue;
        }
        EXPECT_TRUE(f.main().isVisible());
        // With no recorder nothing is selected (-1), and the speed box shows Default.
        EXPECT_EQ(w.selectedRecorder, -1);
        EXPECT_EQ(s(w.cboWriteSpeed->currentText()), "Default");
        f.desktop.boxes.clear();
        // Burn without a recorder is refused with a single box and starts nothing.
        w.cmdWriteDiscClick();
        ASSERT_EQ(f.desktop.boxes.size(), 1u);
        EXPECT_EQ(s(f.desktop.boxes[0].text), "A drive is not selected or does not exist.");
    }
}

} // namespace
