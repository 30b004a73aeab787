// The wave pane painted headless: a known sine's envelope lands on the rows its amplitude
// gives at every zoom level, each colour and scale setting changes the pixels it should and no
// others, clipped samples and markers show, the spectrogram puts a tone at its frequency's row.
#include "ViewFixture.h"

#include "audioeditor/view/ScalePainter.h"
#include "audioeditor/view/WaveformPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace audioeditor;
using viewtest::rgb;
using viewtest::rowsOf;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 201; // two lanes of 100 rows and the boundary row between them

// The row of value v in a lane, worked out by hand: full scale at the top row, minus full
// scale at the bottom row, zero halfway.
int expectedRow(const ViewGeometry::Lane& lane, double v, double zoom = 1.0)
{
    const double half = (lane.height - 1) / 2.0;
    return lane.top + int(std::lround(half * (1 - std::clamp(v * zoom, -1.0, 1.0))));
}

class PainterTest : public ::testing::Test {
protected:
    PainterTest()
    {
        // Left: a sine of amplitude 0.5; right: 0.25.
        state = folder.int16Document({viewtest::sine(300'000, 0.5f), viewtest::sine(300'000, 0.25f)});
        content.state = &state;
        content.style = viewtest::bareStyle();
        content.range = {0, 300'000};
    }
    QImage paint(QSize size = {kWidth, kHeight}) { return WaveformPainter::paint(content, size); }
    ViewGeometry geometry(QSize size = {kWidth, kHeight}) { return WaveformPainter::geometry(content, size); }

    editortest::StoreFolder folder;
    DocumentState state;
    ViewContent content;
};

struct ZoomCase {
    const char* name;
    std::int64_t start;
    std::int64_t length;
};

class SineEnvelope : public PainterTest, public ::testing::WithParamInterface<ZoomCase> {};

} // namespace

TEST_P(SineEnvelope, SitsOnTheRowsOfItsAmplitude)
{
    const ZoomCase zoom = GetParam();
    content.range = {zoom.start, zoom.start + zoom.length};
    const QImage image = paint();
    const ViewGeometry g = geometry();
    const int cursor = g.columnOf(0); // drawn over the wave when in sight
    ASSERT_EQ(g.lanes().size(), 2u);
    const QRgb wave = rgb(content.style.colors.digitalWaveform);
    const double amplitudes[] = {0.5, 0.25};
    for (std::size_t l = 0; l < 2; ++l) {
        const auto& lane = g.lanes()[l];
        const int top = expectedRow(lane, amplitudes[l]), bottom = expectedRow(lane, -amplitudes[l]);
        if (g.framesPerPixel() >= 8) {
            // Every column holds whole periods: each spans exactly peak to trough.
            for (int x = 0; x < kWidth; ++x) {
                if (x == cursor)
                    continue;
                const auto span = rowsOf(image, x, wave, lane.top, lane.bottom());
                ASSERT_TRUE(span) << zoom.name << " column " << x;
                ASSERT_EQ(span->first, top) << zoom.name << " column " << x;
                ASSERT_EQ(span->last, bottom) << zoom.name << " column " << x;
            }
        } else {
            // Samples joined up: the wave reaches the peak and trough rows, never beyond.
            int first = kHeight, last = -1;
            for (int x = 0; x < kWidth; ++x)
                if (x != cursor)
                if (const auto span = rowsOf(image, x, wave, lane.top, lane.bottom())) {
                    first = std::min(first, span->first);
                    last = std::max(last, span->last);
                }
            EXPECT_EQ(first, top) << zoom.name;
            EXPECT_EQ(last, bottom) << zoom.name;
            // And each sample sits on its own row, in its own column.
            const std::vector<float> samples = editortest::readChannel(state.channels[l]);
            for (std::int64_t f = zoom.start; f < zoom.start + zoom.length; f += 3) {
                const int x = int(std::floor(double(f - zoom.start) / g.framesPerPixel()));
                // (a line's end may land a column to either side of its point)
                const int row = expectedRow(lane, samples[std::size_t(f)]);
                EXPECT_TRUE(image.pixel(x, row) == wave || image.pixel(x - 1, row) == wave ||
                            image.pixel(std::min(kWidth - 1, x + 1), row) == wave)
                    << "frame " << f;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, SineEnvelope,
                         ::testing::Values(ZoomCase{"whole document from summaries", 0, 300'000},
                                           ZoomCase{"summaries, part of it", 33'333, 256'000},
                                           ZoomCase{"40 samples a column", 1'000, 40'000},
                                           ZoomCase{"one sample a column", 5'000, 1'000},
                                           ZoomCase{"five columns a sample", 8'000, 200}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(PainterTest, EachColourPaintsItsOwnPixels)
{
    // A pixel above the left sine's peak is background; the lane's middle row is waveform.
    state.selStart = 100'000;
    state.selEnd = 150'000;
    content.showPlayCursor = true;
    content.playPosition = 240'000;
    const ViewGeometry g = geometry();
    const auto& left = g.lanes()[0];
    const int quiet = left.top + 5, middle = expectedRow(left, 0);
    const int inSelection = g.columnOf(125'000), outside = g.columnOf(50'000);

    struct Case {
        const char* name;
        std::function<void(WaveColors&, std::uint32_t)> set;
        QPoint where;
    };
    const std::vector<Case> cases = {
        {"Background", [](WaveColors& c, std::uint32_t v) { c.background = v; }, {outside, quiet}},
        {"DigitalWaveform", [](WaveColors& c, std::uint32_t v) { c.digitalWaveform = v; }, {outside, middle}},
        {"SelectBackground", [](WaveColors& c, std::uint32_t v) { c.selectBackground = v; }, {inSelection, quiet}},
        {"SelectDigitalWaveform", [](WaveColors& c, std::uint32_t v) { c.selectDigitalWaveform = v; },
         {inSelection, middle}},
        {"PlayCursor", [](WaveColors& c, std::uint32_t v) { c.playCursor = v; }, {g.columnOf(240'000), quiet}},
        {"Boundary", [](WaveColors& c, std::uint32_t v) { c.boundary = v; }, {outside, g.lanes()[1].top - 1}},
    };
    const QImage before = paint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewStyle saved = content.style;
        // Windows RGB 0x0000FF is pure red: the low byte is red.
        c.set(content.style.colors, 0x0000FF);
        const QImage after = paint();
        EXPECT_EQ(after.pixel(c.where), qRgb(255, 0, 0));
        // Nothing but the pixels of that colour changed.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_EQ(after.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
                }
        content.style = saved;
    }

    // The cursor: an empty selection is a line across both lanes in the cursor colour.
    state.selStart = state.selEnd = 70'000;
    content.style.colors.cursor = 0xFF0000; // blue
    const QImage cursor = paint();
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(cursor.pixel(g.columnOf(70'000), y), qRgb(0, 0, 255)) << y;
}

TEST_F(PainterTest, ScalesTakeTheirPlaceAndSide)
{
    content.style.scaleX.visible = true;
    content.style.scaleY.visible = true;
    content.style.colors.scales = 0x00FFFF; // yellow
    const QRgb scales = qRgb(255, 255, 0);
    struct Case {
        int orientation;
        int stripColumn; // a column of the vertical strip clear of its labels
        int waveColumn;
    };
    for (const Case& c : {Case{ScaleSettings::kRight, kWidth - 1, 0}, Case{ScaleSettings::kLeft, 0, kWidth - 1}}) {
        content.style.scaleY.orientation = c.orientation;
        const QImage image = paint();
        const ViewGeometry g = geometry();
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(g.waveRect().width(), kWidth - ViewGeometry::kScaleYWidth);
        EXPECT_EQ(image.pixel(c.stripColumn, 30), scales);
        EXPECT_NE(image.pixel(c.waveColumn, 30), scales);
        EXPECT_EQ(image.pixel(kWidth / 2, kHeight - 1), scales); // the horizontal strip at the bottom
    }
    content.style.scaleX.visible = false;
    EXPECT_NE(paint().pixel(kWidth / 2, kHeight - 1), scales);
}

TEST_F(PainterTest, GridLinesFollowTheScalesTicks)
{
    content.style.scaleX.visible = true;
    content.style.scaleY.visible = true;
    content.style.colors.grid = 0x00FF00; // green
    const QRgb grid = qRgb(0, 255, 0);
    // Twice the document: the right half of the wave area is empty, the grid shows there.
    content.range = {1'000, 601'000};
    const QSize size(kWidth, 400);
    const QImage plain = paint(size);
    const ViewGeometry g = geometry(size);
    const auto& lane = g.lanes()[0];

    // Horizontal scale's grid: a column per tick mark of the strip (ink at its top rows).
    content.style.scaleX.grid = true;
    QImage image = paint(size);
    std::set<int> gridColumns, tickColumns;
    for (int x = g.waveRect().left(); x <= g.waveRect().right(); ++x) {
        if (image.pixel(x, lane.top + 2) == grid)
            gridColumns.insert(x);
        if (qGray(image.pixel(x, g.scaleXRect().top() + 1)) < 64)
            tickColumns.insert(x);
    }
    EXPECT_GE(gridColumns.size(), 3u);
    EXPECT_EQ(gridColumns, tickColumns);
    EXPECT_EQ(plain.pixel(*gridColumns.begin(), lane.top + 2), rgb(content.style.colors.background));

    // Vertical scale's grid: a row per tick mark; another type, other rows.
    content.style.scaleX.grid = false;
    content.style.scaleY.grid = true;
    auto gridRows = [&](int type) {
        content.style.scaleY.type = type;
        const QImage img = paint(size);
        std::set<int> rows, ticks;
        for (int y = lane.top; y <= lane.bottom(); ++y) {
            if (img.pixel(g.waveRect().right() - 2, y) == grid)
                rows.insert(y);
            if (qGray(img.pixel(g.scaleYRect().left() + 2, y)) < 64)
                ticks.insert(y);
        }
        EXPECT_EQ(rows, ticks) << type;
        return rows;
    };
    const std::set<int> samples = gridRows(ScaleSettings::kSamples);
    const std::set<int> decibels = gridRows(ScaleSettings::kDecibels);
    EXPECT_GE(samples.size(), 3u);
    EXPECT_NE(samples, decibels);
    // −6 dB is half of full scale: a dB grid line sits there.
    EXPECT_TRUE(decibels.count(expectedRow(lane, std::pow(10.0, -6 / 20.0))));
}

TEST(ScaleLabels, SayTimeSamplesAndLevels)
{
    ViewStyle style;
    ViewGeometry g({1000, 300}, style, {true}, {0, 441'000}, 100);
    const auto time = ScalePainter::horizontalTicks(g, ScaleSettings::kMilliseconds, 44100);
    ASSERT_GE(time.size(), 3u);
    EXPECT_EQ(time[0].label, "0:00.000");
    EXPECT_EQ(time[1].label, "0:01.000");
    const auto samples = ScalePainter::horizontalTicks(g, ScaleSettings::kSamples, 44100);
    EXPECT_EQ(samples[1].label, "50000");
    EXPECT_EQ(ScalePainter::timeText(65'432), "1:05.432");
    const auto levels = ScalePainter::verticalTicks(g, g.lanes()[0], ScaleSettings::kNormalValue);
    EXPECT_EQ(levels[0].label, "0");
    EXPECT_EQ(levels[0].at, expectedRow(g.lanes()[0], 0));
}

// Where two channels meet, each lane's extreme label is pushed inward next to the other lane's:
// one of them gives way, so no two labels touch, while every lane keeps labels of its own.
TEST(ScaleLabels, NeighbouringLanesLabelsNeverTouch)
{
    struct Case {
        int height;
        bool spectral;
        int type;
    };
    const Case cases[] = {{131, true, ScaleSettings::kSamples},  {161, true, ScaleSettings::kSamples},
                          {301, true, ScaleSettings::kSamples},  {131, false, ScaleSettings::kDecibels},
                          {301, false, ScaleSettings::kDecibels}, {161, false, ScaleSettings::kNormalValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.spectral ? " spectral" : " waveform") << " type " << c.type);
        ViewStyle style;
        style.scaleY.type = c.type;
        const ViewGeometry g({600, c.height}, style, {true, true}, {0, 44100}, 100);
        const auto labels = ScalePainter::verticalLabels(g, style, 44100, c.spectral);
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].box.adjusted(0, -2, 0, 2).intersects(labels[j].box))
                    << labels[i].text.toStdString() << " at " << labels[i].box.top() << " and "
                    << labels[j].text.toStdString() << " at " << labels[j].box.top();
        for (const auto& lane : g.lanes())
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const ScalePainter::Label& l) {
                return l.box.top() >= lane.top && l.box.bottom() <= lane.bottom();
            })) << "lane " << lane.channel;
    }
}

TEST_F(PainterTest, VerticalZoomScalesTheEnvelope)
{
    content.verticalZoom = 200;
    state.selStart = state.selEnd = 299'999;
    const QImage image = paint();
    const auto& right = geometry().lanes()[1];
    // The right channel's 0.25 now reaches where 0.5 would.
    const auto span = rowsOf(image, 500, rgb(content.style.colors.digitalWaveform), right.top, right.bottom());
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, expectedRow(right, 0.5));
    EXPECT_EQ(span->last, expectedRow(right, -0.5));
}

TEST_F(PainterTest, HiddenChannelsGiveTheirRoomToTheOthers)
{
    content.channelVisible = {false, true};
    const ViewGeometry g = geometry();
    ASSERT_EQ(g.lanes().size(), 1u);
    EXPECT_EQ(g.lanes()[0].channel, 1);
    EXPECT_EQ(g.lanes()[0].height, kHeight);
    const auto span = rowsOf(paint(), 500, rgb(content.style.colors.digitalWaveform), 0, kHeight - 1);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, expectedRow(g.lanes()[0], 0.25));
}

TEST_F(PainterTest, ClippedSamplesAreMarkedInRed)
{
    editortest::Channels model{viewtest::sine(300'000, 0.5f)};
    model[0][150'001] = 1.5f;
    state = folder.floatDocument(model);
    for (FrameRange range : {FrameRange{0, 300'000}, FrameRange{149'950, 150'050}}) {
        content.range = range;
        const QImage image = paint();
        const ViewGeometry g = geometry();
        const auto& lane = g.lanes()[0];
        std::set<int> red;
        for (int x = 0; x < kWidth; ++x)
            for (int y = lane.top; y <= lane.top + 2; ++y)
                if (image.pixel(x, y) == WaveformPainter::kClipColor)
                    red.insert(x);
        ASSERT_FALSE(red.empty()) << range.start;
        const int spike = g.columnOf(150'001);
        EXPECT_LE(*red.begin(), spike + 1);
        EXPECT_GE(*red.rbegin(), spike - 1);
        EXPECT_LE(*red.rbegin() - *red.begin(), 4);
    }
}

TEST_F(PainterTest, MarkersAreLabelledRegionsInTheMarkerBar)
{
    content.style.markerBar = true;
    state.markers.push_back({60'000, 60'000, QStringLiteral("0:01.360-0:02.721 (Maker1)"), {}, {}, {}});
    content.style.colors.boundary = 0xFF0000; // blue
    content.style.colors.scales = 0x00FFFF;   // yellow
    const QImage image = paint();
    const ViewGeometry g = geometry();
    const QRect bar = g.markerBarRect();
    ASSERT_EQ(bar.height(), ViewGeometry::kMarkerBarHeight);
    EXPECT_EQ(image.pixel(g.columnOf(61'000), bar.top() + 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(g.columnOf(118'000), bar.top() + 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(g.columnOf(30'000), bar.top() + 1), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(g.columnOf(150'000), bar.top() + 1), qRgb(255, 255, 0));
    // The label is written inside the region.
    int ink = 0;
    for (int x = g.columnOf(60'000); x < g.columnOf(120'000); ++x)
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            ink += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(ink, 10);
    // Its edges cross the lanes.
    EXPECT_EQ(image.pixel(g.columnOf(60'000), g.lanes()[0].top + 2), qRgb(0, 0, 255));
}

TEST_F(PainterTest, SpectrogramShowsAToneAtItsFrequency)
{
    content.typeView = 1;
    content.style.colors.background = 0x000000;
    content.style.colors.digitalWaveform = 0xFFFFFF;
    const QImage image = paint({kWidth, 301});
    const ViewGeometry g = geometry({kWidth, 301});
    for (const auto& lane : g.lanes()) {
        // A period of 8 frames is a quarter of the sample rate: half way up from the bottom
        // of the spectrum to the middle.
        int loudest = -1, best = -1;
        for (int y = lane.top; y <= lane.bottom(); ++y)
            if (qGray(image.pixel(500, y)) > best)
                best = qGray(image.pixel(500, y)), loudest = y;
        const double expected = lane.top + lane.height * 0.75;
        EXPECT_NEAR(loudest, expected, 2.0) << lane.channel;
        EXPECT_LT(qGray(image.pixel(500, lane.top + 5)), 40) << "no energy far above the tone";
    }
    // Its vertical scale is frequency: 0 at the bottom, half the sample rate at the top.
    const auto ticks = ScalePainter::frequencyTicks(g.lanes()[0], 44100);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks.front().at, g.lanes()[0].bottom());
    EXPECT_EQ(ticks.front().label, "0");
    EXPECT_EQ(ticks[1].label, "5k");
}

TEST(VisibleRange, IsOrderedWideEnoughAndInside)
{
    struct Case {
        std::int64_t start, end, total;
        FrameRange expected;
    };
    for (const Case& c : {Case{0, 1000, 1000, {0, 1000}}, Case{800, 200, 1000, {200, 800}},
                          Case{500, 500, 1000, {500, 532}}, Case{990, 990, 1000, {968, 1000}},
                          Case{-5, 5000, 1000, {0, 1000}}}) {
        const FrameRange r = WaveformPainter::visibleRange(c.start, c.end, c.total, 1024);
        EXPECT_EQ(r.start, c.expected.start) << c.start << "-" << c.end;
        EXPECT_EQ(r.end, c.expected.end) << c.start << "-" << c.end;
    }
}
