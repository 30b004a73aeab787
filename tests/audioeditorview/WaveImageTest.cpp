// Pictures without a window: a document state (whole, or a sample range) painted with a given
// style into a PNG or BMP file that reads back as the painter's picture; bad sizes and places
// fail with a reason and leave no file.
#include "ViewFixture.h"

#include "audioeditor/view/WaveImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace audioeditor;

TEST(WaveImage, WritesTheViewOfARangeOrTheWholeDocument)
{
    editortest::StoreFolder folder;
    const DocumentState state = folder.int16Document({viewtest::sine(100'000, 0.5f), viewtest::sine(100'000, 0.3f)});
    ViewStyle style;
    style.colors.background = 0x000000;
    style.scaleY.type = ScaleSettings::kDecibels;
    QTemporaryDir dir;

    struct Case {
        const char* file;
        FrameRange range;
        bool spectral;
    };
    for (const Case& c : {Case{"whole.png", {}, false}, Case{"part.bmp", {20'000, 20'600}, false},
                          Case{"spectral.png", {}, true}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        QString error;
        ASSERT_TRUE(WaveImage::writePicture(state, {900, 240}, c.range, style, c.spectral, path, &error))
            << error.toStdString();
        ViewContent content;
        content.state = &state;
        content.style = style;
        content.typeView = c.spectral ? 1 : 0;
        content.range = c.range.length() > 0 ? c.range : FrameRange{0, 100'000};
        const QImage expected = WaveformPainter::paint(content, QSize(900, 240));
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
    }

    QString error;
    EXPECT_FALSE(WaveImage::writePicture(state, {0, 240}, {}, style, false, dir.filePath("empty.png"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.png")));
    error.clear();
    EXPECT_FALSE(WaveImage::writePicture(state, {100, 40}, {}, style, false, dir.filePath("no/such/dir.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}
