// The editing widget forwards the transport: its events, the play cursor while playing, and the
// take growing in the view while recording.

#include "DiskMicrophone.h"
#include "DocumentFixture.h"
#include "EngineFixture.h"

#include "audioeditor/view/TAudioEditor2.h"
#include "support/DiskSpeaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace audioeditor;
using namespace editortest;

TEST(EditorWidgetTransport, ForwardsEventsAndShowsThePlayCursorWhilePlaying)
{
    testsupport::DiskSpeaker speaker;
    StoreFolder folder;
    TAudioEditor2 editor;
    editor.engine().setTempDirectory(folder.path());
    editor.engine().adopt(folder.int16Document(pattern(2, 20000)), QStringLiteral("/music/a.wav"));
    QSignalSpy positions(&editor, &TAudioEditor2::OnChangePlayPosition);
    QSignalSpy ends(&editor, &TAudioEditor2::OnEndPlay);

    EXPECT_FALSE(editor.viewContent().showPlayCursor);
    ASSERT_TRUE(editor.Play(1)) << editor.engine().lastError().toStdString();
    EXPECT_EQ(editor.State(), 1);
    EXPECT_TRUE(editor.viewContent().showPlayCursor);
    QElapsedTimer clock;
    clock.start();
    while (ends.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_GE(positions.count(), 1);
    EXPECT_EQ(editor.position().PlayPosition(), 20000);
    EXPECT_FALSE(editor.viewContent().showPlayCursor);
    EXPECT_EQ(editor.State(), 0);
    EXPECT_EQ(editor.OutputDevice().Count(), 1);
    EXPECT_EQ(editor.InputDevice().Count(), 1);
}

namespace {

// Pixels of the waveform's colour in the wave area of the widget's current view.
int wavePixels(TAudioEditor2& editor)
{
    const QImage image = editor.renderView();
    const QRect wave = editor.viewGeometry().waveRect();
    const QRgb pen = ViewStyle::toColor(editor.Colors().DigitalWaveform()).rgb();
    int count = 0;
    for (int y = wave.top(); y <= wave.bottom(); ++y)
        for (int x = wave.left(); x <= wave.right(); ++x)
            count += image.pixel(x, y) == pen;
    return count;
}

} // namespace

// Recording into an empty document: the view spans the take and draws it while it grows, long
// before Stop; Stop then puts it into the document as one undo step.
TEST(EditorWidgetTransport, TheViewGrowsWhileRecording)
{
    testsupport::DiskSpeaker speaker(/*realTime*/ true);
    testsupport::StereoSamples loud;
    for (int f = 0; f < 44100 * 3; ++f)
        for (int ch = 0; ch < 2; ++ch)
            loud.push_back(std::int16_t((f / 50) % 2 == 0 ? 24000 : -24000));
    DiskMicrophone microphone(loud);
    StoreFolder folder;
    TAudioEditor2 editor;
    editor.resize(400, 200);
    editor.engine().setTempDirectory(folder.path());
    ASSERT_TRUE(editor.engine().NewFile(44100, 2));
    EXPECT_EQ(wavePixels(editor), 0);

    ASSERT_TRUE(editor.Record(1)) << editor.engine().lastError().toStdString();
    ASSERT_TRUE(spinUntil([&] { return editor.viewTotal() >= 2205; }));
    const std::int64_t early = editor.viewTotal();
    EXPECT_GT(wavePixels(editor), 0);
    ASSERT_TRUE(spinUntil([&] { return editor.viewTotal() >= early + 4410; }));
    EXPECT_EQ(editor.State(), 2);
    EXPECT_EQ(editor.position().Total(), 0); // the document itself waits for Stop
    const FrameRange shown = editor.viewContent().range;
    EXPECT_EQ(shown.start, 0);
    EXPECT_GE(shown.end, early + 4410);
    EXPECT_GT(wavePixels(editor), 0);
    // For looking at: the growing take, when the tests are asked for pictures.
    if (const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !folder.isEmpty())
        editor.renderView().save(folder + QStringLiteral("/recording.png"));

    const std::int64_t before = editor.viewTotal();
    editor.Stop();
    ASSERT_TRUE(spinUntil([&] { return !editor.engine().isBusy(); }));
    EXPECT_GE(editor.position().Total(), before);
    EXPECT_EQ(editor.viewTotal(), editor.position().Total());
    ASSERT_TRUE(editor.engine().Undo());
    EXPECT_EQ(editor.position().Total(), 0);
    EXPECT_FALSE(editor.engine().CanUndo());
}
