/*
 * Paints the wave pane into an RGB32 image in layers, with every position taken from one
 * ViewGeometry. paint() lays down the background, the selection, the grid and the waveform or
 * spectrogram, the document's end, the recording take, lane boundaries, markers, cursors and
 * finally the scales. Most fills write pixels straight into scan lines, which is why the image is
 * forced to RGB32; lines, text and tiles go through QPainter.
 */
#include "audioeditor/view/WaveformPainter.h"

#include "audioeditor/view/EnvelopeReader.h"
#include "audioeditor/view/ImmediateSpectrogramTiles.h"
#include "audioeditor/view/ScalePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

// QRgb of a stored colour, for direct pixel writes.
QRgb rgbOf(std::uint32_t windowsRgb)
{
    return ViewStyle::toColor(windowsRgb).rgb();
}

// Rows top..bottom inclusive in column x; there are no bounds checks, so callers pass coordinates
// inside the image.
void fillColumn(QImage& image, int x, int top, int bottom, QRgb color)
{
    for (int y = top; y <= bottom; ++y)
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color;
}

void fillRows(QImage& image, int top, int bottom, int left, int right, QRgb color)
{
    for (int y = top; y <= bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + left, line + right + 1, color);
    }
}

// The selection's columns [first, last] inside the wave area; first > last when none shows.
std::pair<int, int> selectedColumns(const ViewContent& content, const ViewGeometry& g)
{
    const DocumentState& s = *content.state;
    if (!s.hasSelection())
        return {1, 0};
    const QRect wave = g.waveRect();
    const int first = std::max(wave.left(), g.columnOf(s.selStart));
    // The last column is the one before selEnd's, but never left of selStart's: at fpp 100, a
    // selection 1000–1050 from frame 0 gives columns 10..10.
    const int last = std::min(wave.right(), std::max(g.columnOf(s.selStart), g.columnOf(s.selEnd) - 1));
    return {first, last};
}

std::vector<bool> visibleFlags(const ViewContent& content)
{
    // One flag per document channel, shown by default; entries of channelVisible beyond the
    // channel count are ignored.
    std::vector<bool> flags(std::size_t(content.state ? content.state->channelCount() : 0), true);
    for (std::size_t c = 0; c < flags.size() && c < content.channelVisible.size(); ++c)
        flags[c] = content.channelVisible[c];
    return flags;
}

} // namespace

FrameRange WaveformPainter::visibleRange(std::int64_t viewStart, std::int64_t viewEnd, std::int64_t total, int width)
{
    std::int64_t start = std::clamp<std::int64_t>(std::min(viewStart, viewEnd), 0, std::max<std::int64_t>(0, total));
    std::int64_t end = std::clamp<std::int64_t>(std::max(viewStart, viewEnd), 0, std::max<std::int64_t>(0, total));
    // The least span is enough frames that none gets more than kMaxPixelsPerFrame pixels; with a
    // limit of 32, width 1000 needs (1000 + 31) / 32 = 32 frames.
    const std::int64_t least = std::max<std::int64_t>(1, (std::max(1, width) + kMaxPixelsPerFrame - 1) / kMaxPixelsPerFrame);
    if (end - start < least) {
        end = start + least;
        // A range too narrow near the end shifts back to end at total; a document shorter than the
        // least span keeps end past total.
        if (end > total && total >= least) {
            end = total;
            start = total - least;
        }
    }
    return {start, end};
}

ViewGeometry WaveformPainter::geometry(const ViewContent& content, QSize size)
{
    return ViewGeometry(size, content.style, visibleFlags(content), content.range, content.verticalZoom);
}

QImage WaveformPainter::paint(const ViewContent& content, QSize size, SpectrogramTiles* tiles)
{
    QImage image(size, QImage::Format_RGB32);
    paint(content, image, tiles);
    return image;
}

void WaveformPainter::paint(const ViewContent& content, QImage& image, SpectrogramTiles* tiles)
{
    // Any other format is replaced by a blank RGB32 image of the same size, because the fills
    // write 32-bit pixels; the old content is not kept.
    if (image.format() != QImage::Format_RGB32)
        image = QImage(image.size(), QImage::Format_RGB32);
    if (image.isNull())
        return;
    const ViewStyle& style = content.style;
    image.fill(ViewStyle::toColor(style.colors.background));
    const ViewGeometry g = geometry(content, image.size());
    const QRect wave = g.waveRect();
    const int rate = content.state ? content.state->sampleRate : 44100;

    if (content.state && content.state->length() > 0) {
        const auto [selFirst, selLast] = selectedColumns(content, g);
        // TypeView 1: tiles come from the caller's cache, or are computed on the spot when none is
        // given.
        if (content.typeView == 1) {
            ImmediateSpectrogramTiles immediate;
            paintSpectrogram(content, g, image, tiles ? *tiles : immediate);
        } else {
            // The waveform view shades the selection before the grid and wave go over it; the
            // spectrogram view shades it translucently over its tiles instead.
            if (selFirst <= selLast)
                fillRows(image, wave.top(), wave.bottom(), selFirst, selLast, rgbOf(style.colors.selectBackground));
            ScalePainter::paintGrid(image, g, style, rate);
            paintWaveform(content, g, image);
        }
        // The document's end, when it lies inside the view.
        const int endColumn = g.columnOf(content.state->length());
        if (endColumn >= wave.left() && endColumn <= wave.right())
            fillColumn(image, endColumn, wave.top(), wave.bottom(), rgbOf(style.colors.boundary));
    }
    // The take's spectrum is computed once it is in the document; until then both views show
    // its envelope.
    if (content.take != nullptr && content.state != nullptr)
        paintTake(content, g, image);
    // Boundaries between lanes.
    const auto& lanes = g.lanes();
    for (std::size_t i = 1; i < lanes.size(); ++i)
        fillRows(image, lanes[i].top - 1, lanes[i].top - 1, wave.left(), wave.right(), rgbOf(style.colors.boundary));

    if (content.state && content.state->length() > 0) {
        paintMarkers(content, g, image);
        const DocumentState& s = *content.state;
        // With no selection the edit cursor is a line at selStart; with one, only the highlight
        // shows.
        if (!s.hasSelection()) {
            const int x = g.columnOf(s.selStart);
            if (x >= wave.left() && x <= wave.right())
                fillColumn(image, x, wave.top(), wave.bottom(), rgbOf(style.colors.cursor));
        }
        if (content.showPlayCursor) {
            const int x = g.columnOf(content.playPosition);
            if (x >= wave.left() && x <= wave.right())
                fillColumn(image, x, wave.top(), wave.bottom(), rgbOf(style.colors.playCursor));
        }
    } else if (style.markerBar) {
        fillRows(image, g.markerBarRect().top(), g.markerBarRect().bottom(), 0, image.width() - 1,
                 rgbOf(style.colors.scales));
    }
    // The scales come last, over everything, through a painter opened after the pixel writes.
    QPainter painter(&image);
    ScalePainter::paintScales(painter, g, style, rate, content.typeView == 1);
}

void WaveformPainter::paintWaveform(const ViewContent& content, const ViewGeometry& g, QImage& image)
{
    const DocumentState& s = *content.state;
    const QRect wave = g.waveRect();
    const auto [selFirst, selLast] = selectedColumns(content, g);
    const QRgb normal = rgbOf(content.style.colors.digitalWaveform);
    const QRgb selected = rgbOf(content.style.colors.selectDigitalWaveform);
    for (const auto& lane : g.lanes()) {
        // Fewer than one frame per column: samples are drawn as a polyline instead of column
        // envelopes.
        if (g.framesPerPixel() < 1) {
            paintLines(content, g, lane, image);
            continue;
        }
        // One min/max envelope per wave column, starting at the first visible frame.
        const auto columns =
            EnvelopeReader::read(s.channels[std::size_t(lane.channel)], g.firstFrame(), g.framesPerPixel(), wave.width());
        int prevTop = -1, prevBottom = -1;
        for (int i = 0; i < wave.width(); ++i) {
            const ColumnEnvelope& c = columns[std::size_t(i)];
            // A column without samples breaks the chain, so the next column is not joined to an
            // earlier one.
            if (c.empty) {
                prevTop = -1;
                continue;
            }
            int top = g.rowOf(lane, c.max), bottom = g.rowOf(lane, c.min);
            const int nextTop = top, nextBottom = bottom;
            // Join neighbouring columns, so a steep wave stays one line.
            if (prevTop >= 0) {
                top = std::min(top, prevBottom);
                bottom = std::max(bottom, prevTop);
            }
            const int x = wave.left() + i;
            fillColumn(image, x, top, bottom, x >= selFirst && x <= selLast ? selected : normal);
            // Samples beyond ±1 mark up to three rows at the lane's top or bottom edge in
            // kClipColor.
            if (c.clipped) {
                if (c.max > 1.0f)
                    fillColumn(image, x, lane.top, std::min(lane.bottom(), lane.top + 2), kClipColor);
                if (c.min < -1.0f)
                    fillColumn(image, x, std::max(lane.top, lane.bottom() - 2), lane.bottom(), kClipColor);
            }
            prevTop = nextTop;
            prevBottom = nextBottom;
        }
    }
}

void WaveformPainter::paintTake(const ViewContent& content, const ViewGeometry& g, QImage& image)
{
    const RecordedTake& take = *content.take;
    const std::int64_t frames = take.frames();
    const std::int64_t stored = take.storedFrames();
    const QRect wave = g.waveRect();
    // The take's columns, clamped to the wave area and at least one wide.
    const int first = std::max(wave.left(), g.columnOf(content.takeStart));
    const int last = std::min(wave.right(), std::max(first, g.columnOf(content.takeStart + frames) - 1));
    if (frames <= 0 || first > wave.right() || last < wave.left())
        return;
    const QRgb background = rgbOf(content.style.colors.background);
    const QRgb wavePen = rgbOf(content.style.colors.digitalWaveform);
    for (const auto& lane : g.lanes()) {
        // A lane for a channel the take does not have keeps the document's drawing.
        if (lane.channel >= int(take.channels().size()))
            continue;
        const Sequence& blocks = take.channels()[std::size_t(lane.channel)];
        // The take's span is cleared first, so the document's drawing there does not show through.
        fillRows(image, lane.top, lane.bottom(), first, last, background);
        int prevTop = -1, prevBottom = -1;
        for (int x = first; x <= last; ++x) {
            // Frames of this column relative to the take, at least one, so a zoomed-in column
            // still reads a sample.
            const std::int64_t from = std::clamp<std::int64_t>(g.frameAtX(x) - content.takeStart, 0, frames);
            const std::int64_t to =
                std::clamp<std::int64_t>(std::max(g.frameAtX(x + 1) - content.takeStart, from + 1), 0, frames);
            if (from >= to)
                continue;
            float low = 1, high = -1;
            // The part already stored is read from the take's blocks as one column spanning
            // exactly those frames.
            if (from < stored) {
                const std::int64_t end = std::min(to, stored);
                const ColumnEnvelope c = EnvelopeReader::read(blocks, from, double(end - from), 1).front();
                if (!c.empty) {
                    low = std::min(low, c.min);
                    high = std::max(high, c.max);
                }
            }
            // Frames past the stored part come from waitingExtremes, with offsets counted from the
            // stored end; both parts widen the same low/high, and low > high afterwards means no
            // samples.
            if (to > stored)
                take.waitingExtremes(lane.channel, std::max(from, stored) - stored, to - stored, low, high);
            if (low > high)
                continue;
            int top = g.rowOf(lane, high), bottom = g.rowOf(lane, low);
            const int nextTop = top, nextBottom = bottom;
            // Joined to the column before, as the document's envelope is.
            if (prevTop >= 0) {
                top = std::min(top, prevBottom);
                bottom = std::max(bottom, prevTop);
            }
            fillColumn(image, x, top, bottom, wavePen);
            prevTop = nextTop;
            prevBottom = nextBottom;
        }
    }
}

void WaveformPainter::paintLines(const ViewContent& content, const ViewGeometry& g, const ViewGeometry::Lane& lane,
                                 QImage& image)
{
    const DocumentState& s = *content.state;
    const Sequence& channel = s.channels[std::size_t(lane.channel)];
    const QRect wave = g.waveRect();
    // One sample either side, so the lines run to the edges.
    const std::int64_t from = std::max<std::int64_t>(0, g.firstFrame() - 1);
    // The end adds the columns' span rounded up plus two, and stops at the channel's end.
    const std::int64_t to =
        std::min(channel.length(), g.firstFrame() + std::int64_t(std::ceil(wave.width() * g.framesPerPixel())) + 2);
    if (from >= to)
        return;
    std::vector<float> samples(std::size_t(to - from));
    channel.read(from, to - from, samples.data());

    QPolygonF line;
    line.reserve(int(samples.size()));
    // Points use xOf's fractional column, so at 0.1 frames per pixel neighbouring samples lie ten
    // pixels apart.
    for (std::size_t i = 0; i < samples.size(); ++i)
        line << QPointF(g.xOf(from + std::int64_t(i)), g.rowOf(lane, samples[i]));

    QPainter p(&image);
    const QRect laneRect(wave.left(), lane.top, wave.width(), lane.height);
    const auto [selFirst, selLast] = selectedColumns(content, g);
    // Dots mark samples once they are six or more pixels apart, that is at most about 0.167 frames
    // per pixel.
    const bool dots = 1 / g.framesPerPixel() >= 6;
    // Draws the whole polyline under a clip, so its colour changes exactly at the clip's edge.
    auto draw = [&](const QRect& clip, QRgb color) {
        if (clip.isEmpty())
            return;
        p.setClipRect(clip);
        p.setPen(QColor::fromRgb(color));
        p.drawPolyline(line);
        if (dots)
            for (const QPointF& pt : line)
                p.fillRect(QRectF(pt.x() - 1, pt.y() - 1, 3, 3), QColor::fromRgb(color));
    };
    const QRgb normal = rgbOf(content.style.colors.digitalWaveform);
    if (selFirst <= selLast) {
        const QRect sel(selFirst, lane.top, selLast - selFirst + 1, lane.height);
        // The parts left and right of the selection; a part of width 0 or less is empty and
        // skipped by draw.
        draw(QRect(wave.left(), lane.top, selFirst - wave.left(), lane.height), normal);
        draw(QRect(selLast + 1, lane.top, wave.right() - selLast, lane.height), normal);
        draw(sel, rgbOf(content.style.colors.selectDigitalWaveform));
    } else {
        draw(laneRect, normal);
    }
    // Samples beyond full scale.
    p.setClipRect(laneRect);
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 1.0f) {
            const QPointF& pt = line[int(i)];
            p.fillRect(QRectF(pt.x() - 2, pt.y() - 2, 4, 4), QColor::fromRgb(kClipColor));
        }
}

void WaveformPainter::paintSpectrogram(const ViewContent& content, const ViewGeometry& g, QImage& image,
                                       SpectrogramTiles& tiles)
{
    const DocumentState& s = *content.state;
    const QRect wave = g.waveRect();
    // One spectrogram column per pixel column, so frames per column equals frames per pixel.
    const double fpc = g.framesPerPixel();
    // Columns are counted from frame 0, so a given tile index covers the same frames at any scroll
    // position.
    const double firstColumn = double(g.firstFrame()) / fpc; // global column index at the left edge
    // The last tile that reaches into the view; the loop starts from the tile under the left edge.
    const std::int64_t lastTile = std::int64_t(std::floor((firstColumn + wave.width()) / SpectrogramTile::kColumns));
    QPainter p(&image);
    for (const auto& lane : g.lanes()) {
        p.setClipRect(QRect(wave.left(), lane.top, wave.width(), lane.height));
        for (std::int64_t t = std::int64_t(std::floor(firstColumn / SpectrogramTile::kColumns)); t <= lastTile; ++t) {
            // The key carries the content generation, channel, frames per column, tile index, lane
            // height and both colours, so changing any of them asks for a different tile.
            const SpectrogramTileKey key{content.generation,
                                         lane.channel,
                                         fpc,
                                         t,
                                         lane.height,
                                         content.style.colors.background,
                                         content.style.colors.digitalWaveform};
            // A tile that is not available yet leaves its area in the background colour.
            if (const QImage* tile = tiles.tile(s.channels[std::size_t(lane.channel)], key)) {
                // A tile starting left of the view gets a negative x and is cut by the lane clip.
                const int x = wave.left() + int(std::lround(double(t * SpectrogramTile::kColumns) - firstColumn));
                p.drawImage(x, lane.top, *tile);
            }
        }
    }
    p.setClipping(false);
    const auto [selFirst, selLast] = selectedColumns(content, g);
    if (selFirst <= selLast) {
        QColor shade = ViewStyle::toColor(content.style.colors.selectBackground);
        shade.setAlpha(96);
        p.fillRect(QRect(selFirst, wave.top(), selLast - selFirst + 1, wave.height()), shade);
    }
}

void WaveformPainter::paintMarkers(const ViewContent& content, const ViewGeometry& g, QImage& image)
{
    // Without the marker bar no marker is drawn, dotted edges included.
    if (!content.style.markerBar)
        return;
    const QRect bar = g.markerBarRect(), wave = g.waveRect();
    const QColor back = ViewStyle::toColor(content.style.colors.scales);
    const QColor region = ViewStyle::toColor(content.style.colors.boundary);
    const QRgb edge = region.rgb();
    fillRows(image, bar.top(), bar.bottom(), 0, image.width() - 1, back.rgb()); // the corner over ScaleY too
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (const Marker& m : content.state->markers) {
        const int x0 = g.columnOf(m.start);
        // At least one column wide, so a short marker still shows.
        const int x1 = std::max(x0, g.columnOf(m.start + m.length) - 1);
        if (x1 < wave.left() || x0 > wave.right())
            continue;
        // The region on the bar, limited to the wave columns and inset one pixel from the bar's
        // top and bottom.
        const QRect r(std::max(x0, wave.left()), bar.top() + 1, std::min(x1, wave.right()) - std::max(x0, wave.left()) + 1,
                      bar.height() - 2);
        p.fillRect(r, region);
        p.setPen(region.lightness() > 128 ? Qt::black : Qt::white);
        // Labels stay inside their region instead of running into neighbours.
        p.setClipRect(QRect(r.left(), bar.top(), std::max(r.width(), 1), bar.height()));
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m.label);
        p.setClipping(false);
        // The region's edges across the lanes, dotted so the wave shows through.
        for (int x : {x0, x1 + 1})
            if (x >= wave.left() && x <= wave.right())
                for (int y = wave.top(); y <= wave.bottom(); y += 2)
                    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = edge;
    }
}

} // namespace audioeditor
