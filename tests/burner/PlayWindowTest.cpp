// The play window over a compilation of a WAV and an MP3, heard at the disk speaker: the
// selected row plays at once, Previous and Next walk the main list (staying at its ends), Play
// and Stop, a file that cannot be played, and closing the window.
#include "BurnerFixture.h"

#include "burner/Tplay.h"
#include "support/DiskSpeaker.h"
#include "support/ExternalTool.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

using burnertest::BurnerFixture;
using media::Mode;
using testsupport::DiskSpeaker;
using testsupport::StereoSamples;

namespace {

bool playedToTheEnd(burner::Tplay& play)
{
    QElapsedTimer timer;
    timer.start();
    while (play.MediaPlayer1.mode() != Mode::Stopped) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The file's audio as an independent tool decodes it, as the speaker hears it.
StereoSamples decodedByTool(const QString& path)
{
    QByteArray raw;
    if (path.endsWith(QStringLiteral(".wav"))) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        raw = file.readAll().mid(44);
    } else {
        const auto run = testsupport::runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        raw = run.out;
    }
    return DiskSpeaker::withoutSilentFrames(testsupport::samplesOf(raw));
}

TEST(PlayWindow, PlaysTheSelectedRowAtOnceAndWalksTheListStayingAtItsEnds)
{
    BurnerFixture f;
    const QString wav = f.wav("one.wav", 40);
    const QString mp3 = f.mp3("two.mp3", 1);
    Tmain& main = f.main();
    main.addFiles({wav, mp3});
    ASSERT_EQ(main.rowCount(), 2);
    burner::Tplay& play = f.windows().playWindow();
    EXPECT_EQ(play.windowTitle(), "Player");

    const struct Step {
        void (burner::Tplay::*command)();
        int row;  // selected and heard afterwards
    } steps[] = {
        {&burner::Tplay::FormShow, 0},      // shown on row 0
        {&burner::Tplay::previousClick, 0}, // the first row again
        {&burner::Tplay::nextClick, 1},     //
        {&burner::Tplay::nextClick, 1},     // the last row again
        {&burner::Tplay::previousClick, 0}, //
    };
    main.selectRow(0);
    for (const Step& step : steps) {
        DiskSpeaker speaker;
        (play.*step.command)();
        EXPECT_EQ(main.selectedRow(), step.row);
        EXPECT_EQ(play.label_track->text(), main.rowText(step.row, Tmain::ColumnNumber) + "  "
                                                + main.rowText(step.row, Tmain::ColumnTitle));
        ASSERT_TRUE(playedToTheEnd(play));
        const QString file = main.rowText(step.row, Tmain::ColumnFileName);
        EXPECT_EQ(speaker.heard(), decodedByTool(file)) << file.toStdString();
    }
}

TEST(PlayWindow, StopAndPlayGoOnFromThePlaceAndClosingClosesThePlayer)
{
    BurnerFixture f;
    const QString wav = f.wav("long.wav", 150);
    Tmain& main = f.main();
    main.addFiles({wav});
    main.selectRow(0);
    burner::Tplay& play = f.windows().playWindow();
    EXPECT_TRUE(main.actPlay->isEnabled());
    DiskSpeaker speaker(true);  // at a sound card's pace, so Stop lands mid-file
    StereoSamples heard;
    QTimer::singleShot(0, &play, [&] {
        EXPECT_TRUE(play.isVisible());
        EXPECT_EQ(play.MediaPlayer1.mode(), Mode::Playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        play.play_stopClick();
        EXPECT_EQ(play.MediaPlayer1.mode(), Mode::Stopped);
        heard = speaker.heard();
        play.play_beginClick();
        EXPECT_EQ(play.MediaPlayer1.mode(), Mode::Playing);
        EXPECT_TRUE(playedToTheEnd(play));
        const StereoSamples rest = speaker.heard();
        heard.insert(heard.end(), rest.begin(), rest.end());
        play.play_beginClick();  // from the start again
        play.reject();
    });
    main.actPlay->trigger();
    EXPECT_FALSE(play.isVisible());
    EXPECT_EQ(play.MediaPlayer1.mode(), Mode::NotReady);
    EXPECT_EQ(heard, decodedByTool(wav));
}

TEST(PlayWindow, AFileThatCannotBePlayedIsReportedAndNothingOpensWithoutARow)
{
    BurnerFixture f;
    const QString wav = f.wav("gone.wav", 10);
    Tmain& main = f.main();
    main.addFiles({wav});
    burner::Tplay& play = f.windows().playWindow();
    // Without a selected row the command opens nothing.
    main.selectRow(-1);
    main.actPlay->trigger();
    EXPECT_FALSE(play.isVisible());

    QFile::remove(wav);
    main.selectRow(0);
    play.FormShow();
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains(wav));
    EXPECT_EQ(f.desktop.boxes[0].caption, "Player");
    EXPECT_EQ(f.desktop.boxes[0].icon, desktop::MessageIcon::Error);
    EXPECT_EQ(play.MediaPlayer1.mode(), Mode::NotReady);
    play.play_beginClick();  // nothing open: nothing happens, nothing more is shown
    EXPECT_EQ(f.desktop.boxes.size(), 1u);
}

} // namespace
