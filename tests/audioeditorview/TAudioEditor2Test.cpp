// The wave pane widget, headless: what it paints is what the painter paints, SaveWaveImage
// writes that very picture (BMP, or PNG by name), the mouse sets the cursor, selects, extends,
// scrolls and zooms, the zoom commands move Position's view, scale clicks raise their events,
// and spectrogram tiles made on the worker arrive and are drawn (stale ones never).
#include "ViewFixture.h"

#include "audioeditor/view/TAudioEditor2.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace audioeditor;

namespace {

class EditorWidgetTest : public ::testing::Test {
protected:
    EditorWidgetTest()
    {
        editor.engine().setTempDirectory(scratch.path());
        editor.engine().adopt(folder.int16Document({viewtest::sine(441'000, 0.5f), viewtest::sine(441'000, 0.25f)}),
                              QStringLiteral("/music/sine.wav"));
        editor.resize(800, 300);
        editor.show();
    }
    QImage painted() { return editor.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void click(int x, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(&editor, Qt::LeftButton, modifiers, QPoint(x, waveRow()));
    }
    int waveRow() { return editor.viewGeometry().lanes()[0].top + 10; }
    void wheel(int steps, Qt::KeyboardModifiers modifiers, int x = 400)
    {
        QWheelEvent event(QPointF(x, waveRow()), editor.mapToGlobal(QPointF(x, waveRow())), QPoint(),
                          QPoint(0, 120 * steps), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&editor, &event);
    }

    QTemporaryDir scratch;
    editortest::StoreFolder folder;
    TAudioEditor2 editor;
};

} // namespace

TEST_F(EditorWidgetTest, PaintsWhatThePainterPaintsAndSavesItAsBmpOrPng)
{
    editor.engine().position().setSelection(100'000, 200'000);
    editor.Colors().setBackground(0x203040);
    const QImage view = editor.renderView();
    EXPECT_EQ(painted(), view);

    QTemporaryDir dir;
    const QString bmp = dir.filePath("view.bmp");
    ASSERT_TRUE(editor.SaveWaveImage(bmp)) << editor.lastError().toStdString();
    QFile file(bmp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), "BM");
    file.close();
    EXPECT_EQ(QImage(bmp, "BMP").convertToFormat(QImage::Format_RGB32), view);

    const QString png = dir.filePath("view.PNG");
    ASSERT_TRUE(editor.SaveWaveImage(png));
    QFile pngFile(png);
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pngFile.read(4), "\x89PNG");
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), view);

    // A place that cannot be written: false, a reason, and no file.
    const QString nowhere = dir.filePath("missing/folder/view.bmp");
    EXPECT_FALSE(editor.SaveWaveImage(nowhere));
    EXPECT_FALSE(editor.lastError().isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(EditorWidgetTest, ClickSetsTheCursorDragSelectsShiftClickExtends)
{
    QSignalSpy changed(&editor, &TAudioEditor2::OnChangePosition);
    const ViewGeometry g = editor.viewGeometry();
    Position& p = editor.position();

    click(300);
    EXPECT_EQ(p.SelStart(), g.frameAtX(300));
    EXPECT_EQ(p.SelEnd(), g.frameAtX(300));
    EXPECT_GE(changed.count(), 1);
    // The cursor is drawn in the column clicked.
    const QImage afterClick = painted();
    EXPECT_EQ(afterClick.pixel(300, waveRow()), viewtest::rgb(editor.Colors().Cursor()));

    QTest::mousePress(&editor, Qt::LeftButton, {}, QPoint(200, waveRow()));
    QMouseEvent move(QEvent::MouseMove, QPointF(450, waveRow()), editor.mapToGlobal(QPointF(450, waveRow())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &move);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, QPoint(450, waveRow()));
    EXPECT_EQ(p.SelStart(), g.frameAtX(200));
    EXPECT_EQ(p.SelEnd(), g.frameAtX(450));
    // Selected columns take the selection's background.
    const QImage selected = painted();
    const int quiet = editor.viewGeometry().lanes()[0].top + 3;
    EXPECT_EQ(selected.pixel(300, quiet), viewtest::rgb(editor.Colors().SelectBackground()));
    EXPECT_EQ(selected.pixel(100, quiet), viewtest::rgb(editor.Colors().Background()));

    click(600, Qt::ShiftModifier);
    EXPECT_EQ(p.SelStart(), g.frameAtX(200));
    EXPECT_EQ(p.SelEnd(), g.frameAtX(600));
    // Left of the selection, the start moves and the end stays.
    click(50, Qt::ShiftModifier);
    EXPECT_EQ(p.SelStart(), g.frameAtX(50));
    EXPECT_EQ(p.SelEnd(), g.frameAtX(600));
}

TEST_F(EditorWidgetTest, ZoomCommandsAndTheWheelMoveTheView)
{
    Position& p = editor.position();
    ASSERT_EQ(p.ViewStart(), 0);
    ASSERT_EQ(p.ViewEnd(), 441'000);

    editor.ZoomIn();
    EXPECT_EQ(p.ViewStart(), 110'250);
    EXPECT_EQ(p.ViewEnd(), 330'750);
    editor.ZoomOut();
    EXPECT_EQ(p.ViewStart(), 0);
    EXPECT_EQ(p.ViewEnd(), 441'000);
    editor.ZoomIn();
    editor.ZoomFull();
    EXPECT_EQ(p.ViewEnd() - p.ViewStart(), 441'000);

    // Zooming in as far as it goes stops at 32 pixels a sample.
    for (int i = 0; i < 40; ++i)
        editor.ZoomIn();
    const int wave = editor.viewGeometry().waveRect().width();
    EXPECT_EQ(p.ViewEnd() - p.ViewStart(), (wave + 31) / 32);
    EXPECT_EQ(editor.viewGeometry().framesPerPixel(), double((wave + 31) / 32) / wave);
    editor.ZoomFull();

    // The wheel scrolls by an eighth of the view; back up, and stops at the start.
    editor.ZoomIn();
    const std::int64_t start = p.ViewStart(), length = p.ViewEnd() - p.ViewStart();
    wheel(-1, Qt::NoModifier);
    EXPECT_EQ(p.ViewStart(), start + std::llround(length / 8.0));
    EXPECT_EQ(p.ViewEnd() - p.ViewStart(), length);
    wheel(20, Qt::NoModifier);
    EXPECT_EQ(p.ViewStart(), 0);

    // Ctrl+wheel zooms about the frame under the pointer, which stays under it.
    const std::int64_t pivot = editor.viewGeometry().frameAtX(300);
    wheel(1, Qt::ControlModifier, 300);
    EXPECT_EQ(p.ViewEnd() - p.ViewStart(), length / 2);
    EXPECT_NEAR(double(editor.viewGeometry().frameAtX(300)), double(pivot), 2.0 * length / 2 / 800);

    // Vertical zoom in percent, kept within its range.
    editor.SetVerticalZoom(250);
    EXPECT_EQ(editor.VerticalZoom(), 250);
    editor.SetVerticalZoom(-4);
    EXPECT_EQ(editor.VerticalZoom(), 0);
}

TEST_F(EditorWidgetTest, ClicksOnTheScalesAndMarkersRaiseTheirEvents)
{
    QSignalSpy xClicks(&editor, &TAudioEditor2::OnScaleXClick);
    QSignalSpy yClicks(&editor, &TAudioEditor2::OnScaleYClick);
    const ViewGeometry g = editor.viewGeometry();
    QTest::mouseClick(&editor, Qt::LeftButton, {}, g.scaleXRect().center());
    QTest::mouseClick(&editor, Qt::LeftButton, {}, g.scaleYRect().center());
    EXPECT_EQ(xClicks.count(), 1);
    EXPECT_EQ(yClicks.count(), 1);
    EXPECT_EQ(editor.position().SelEnd(), 0) << "a scale click moves no cursor";

    ASSERT_TRUE(editor.markers().Add(100'000, 50'000, QStringLiteral("M1"), {}, {}));
    QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(g.columnOf(120'000), g.markerBarRect().center().y()));
    EXPECT_EQ(editor.position().SelStart(), 100'000);
    EXPECT_EQ(editor.position().SelEnd(), 150'000);

    // Hidden scales take no clicks and give their room to the wave.
    editor.ScaleX().setVisible(false);
    EXPECT_FALSE(editor.ScaleY().setType(4));
    EXPECT_EQ(editor.ScaleY().Type(), ScaleSettings::kSamples);
    EXPECT_TRUE(editor.viewGeometry().scaleXRect().isEmpty());
}

TEST_F(EditorWidgetTest, SpectrogramTilesArriveFromTheWorkerAndStaleOnesAreDropped)
{
    editor.setTypeView(1);
    // Drawn as the tiles arrive: the pane ends up as the picture computed on the spot.
    const QImage whole = editor.renderView();
    EXPECT_TRUE(viewtest::waitFor([&] { return painted() == whole; }));

    // An edit that keeps length and zoom: the same tiles by place, but from old content,
    // which must never be drawn again.
    const QImage before = painted();
    editor.position().setSelection(0, 88'200);
    ASSERT_TRUE(editor.engine().InsertSilence(2000));
    ASSERT_EQ(editor.position().Total(), 441'000);
    editor.position().setSelection(441'000, 441'000);
    const QImage edited = editor.renderView();
    ASSERT_NE(edited, before);
    EXPECT_TRUE(viewtest::waitFor([&] { return painted() == edited; }));
}

TEST_F(EditorWidgetTest, ChannelsCanBeHidden)
{
    editor.Channels().Select(2);
    editor.Channels().setVisible(false);
    ASSERT_EQ(editor.viewGeometry().lanes().size(), 1u);
    EXPECT_EQ(editor.viewGeometry().lanes()[0].channel, 0);
    editor.Channels().Select(1);
    EXPECT_TRUE(editor.Channels().Visible());
    editor.Channels().setVisible(false);
    EXPECT_TRUE(editor.viewGeometry().lanes().empty());
    EXPECT_EQ(painted(), editor.renderView());
}
