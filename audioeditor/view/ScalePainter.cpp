/*
 * Turns a view's geometry and scale settings into tick positions and labels, then draws them.
 * horizontalTicks, verticalTicks and frequencyTicks each pick a round step with roundStep and lay
 * ticks on its multiples. paintGrid writes grid lines straight into a 32-bit image at those ticks,
 * and paintScales draws the strips with a QPainter. verticalLabels decides which vertical labels
 * fit, so paintScales draws every tick mark but only the labels that list keeps.
 */
#include "audioeditor/view/ScalePainter.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

constexpr int kLabelSpacing = 90; // pixels between horizontal labels, at least
constexpr int kRowSpacing = 18;   // pixels between vertical labels, at least
// Height of one vertical label's box. verticalLabels centres the box on its tick and keeps it
// inside the lane.
constexpr int kLabelHeight = 12;
constexpr int kLabelGap = 2;      // free rows between two vertical labels, at least

// The smallest of 1, 2, 5 × 10^n that is ≥ at least.
double roundStep(double atLeast)
{
    // Takes the power of ten at or below atLeast, then the first of ×1, ×2, ×5, ×10 that reaches
    // it. For example, 37 gives 10, then 10 and 20 fall short and 50 is returned. The 1e-12 floor
    // keeps log10 away from zero and negative input.
    double step = std::pow(10.0, std::floor(std::log10(std::max(atLeast, 1e-12))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (step * m >= atLeast - 1e-12)
            return step * m;
    return step * 10;
}

QString valueText(double v, double step)
{
    // Gives enough decimals to show the step, at most 6. A step of 0.05 gives ceil(1.301) = 2
    // decimals. A step of 0.1 gives 1, since the −1e-9 keeps an exact power of ten from rounding
    // up.
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    return QString::number(v, 'f', decimals);
}

} // namespace

QString ScalePainter::timeText(std::int64_t ms)
{
    // Negative times get a minus sign in front of the text for the magnitude.
    if (ms < 0)
        return QStringLiteral("-") + timeText(-ms);
    // For example, 125034 ms gives "2:05.034": minutes unpadded, seconds padded to two digits,
    // milliseconds to three.
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms % 60000 / 1000, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

std::vector<ScalePainter::Tick> ScalePainter::horizontalTicks(const ViewGeometry& g, int type, int sampleRate)
{
    std::vector<Tick> ticks;
    const double fpp = g.framesPerPixel();
    const bool time = type == ScaleSettings::kMilliseconds && sampleRate > 0;
    // The step in the scale's own unit, and that unit in frames.
    const double framesPerUnit = time ? sampleRate / 1000.0 : 1.0;
    // Chooses the step so that neighbouring labels are at least kLabelSpacing pixels apart. At 100
    // frames per pixel and 44100 Hz in milliseconds, 100·90/44.1 ≈ 204 ms rounds up to 500 ms.
    const double step = roundStep(fpp * kLabelSpacing / framesPerUnit);
    const double firstUnit = double(g.firstFrame()) / framesPerUnit;
    const double lastUnit = firstUnit + g.waveRect().width() * fpp / framesPerUnit;
    // Starts at the first multiple of step at or after the view's first unit, so ticks stay on
    // round values whatever the scroll position.
    for (double u = std::ceil(firstUnit / step) * step; u <= lastUnit + 1e-9; u += step) {
        const double frame = u * framesPerUnit;
        // The small epsilon stops a frame that lands exactly on a column from flooring into the
        // column before it.
        const int x = int(std::floor(g.waveRect().left() + (frame - double(g.firstFrame())) / fpp + 1e-9));
        // Drops ticks outside the wave area. This also keeps paintGrid's direct pixel writes
        // inside it.
        if (x < g.waveRect().left() || x > g.waveRect().right())
            continue;
        ticks.push_back({x, time ? timeText(std::int64_t(std::llround(u))) : QString::number(std::llround(u))});
    }
    return ticks;
}

std::vector<ScalePainter::Tick> ScalePainter::verticalTicks(const ViewGeometry& g, const ViewGeometry::Lane& lane,
                                                            int type)
{
    std::vector<Tick> ticks;
    // A lane too short to hold two labels, or a vertical zoom of zero, gives no ticks.
    if (lane.height < 2 * kRowSpacing || g.verticalZoom() == 0)
        return ticks;
    // Capped at full scale, so no tick is placed beyond ±1 even when the lane shows more.
    const double top = std::min(1.0, g.valueAtRow(lane, lane.top)); // the largest value shown
    // Keeps a tick only if its row is at least kRowSpacing from every tick kept so far. The order
    // of the add calls is therefore the order of priority.
    auto add = [&](double value, const QString& label) {
        const int row = g.rowOf(lane, float(value));
        for (const Tick& t : ticks)
            if (std::abs(t.at - row) < kRowSpacing)
                return;
        ticks.push_back({row, label});
    };
    if (type == ScaleSettings::kDecibels) {
        // In dB the centre line stands for silence.
        add(0, QStringLiteral("-inf"));
        for (double db : {0.0, -1.0, -2.0, -3.0, -6.0, -9.0, -12.0, -18.0, -24.0, -30.0, -36.0, -48.0, -60.0}) {
            // Converts dB to amplitude, for example −6 dB ≈ 0.501. Levels louder than the lane's
            // top value are skipped. Each kept level is marked on both the positive and negative
            // side.
            const double a = std::pow(10.0, db / 20);
            if (a > top + 1e-9)
                continue;
            add(a, QString::number(db));
            add(-a, QString::number(db));
        }
        return ticks;
    }
    // Samples count in int16 units, normal values in full scale.
    const double unit = type == ScaleSettings::kNormalValue ? 1.0 : 32768.0;
    // The lane spans −top…top over height−1 rows. With height 201, top 1 and int16 units, that is
    // 327.68 per row. The step then becomes roundStep(327.68·18·1.5 ≈ 8847) = 10000, giving ticks
    // at 0 and ±10000, ±20000, ±30000.
    const double perRow = 2.0 * top / (lane.height - 1) * unit;
    const double step = roundStep(perRow * kRowSpacing * 1.5);
    add(0, QStringLiteral("0"));
    for (double v = step; v <= top * unit + 1e-9; v += step) {
        add(v / unit, valueText(v, step));
        add(-v / unit, valueText(-v, step));
    }
    return ticks;
}

std::vector<ScalePainter::Tick> ScalePainter::frequencyTicks(const ViewGeometry::Lane& lane, int sampleRate)
{
    std::vector<Tick> ticks;
    // Uses the same short-lane guard as verticalTicks; a non-positive rate gives no ticks.
    if (lane.height < 2 * kRowSpacing || sampleRate <= 0)
        return ticks;
    const double nyquist = sampleRate / 2.0;
    // For example, 44100 Hz on a 201-row lane gives 22050/200·27 ≈ 2977 Hz, which rounds up to a
    // 5000 Hz step: 0, 5k, 10k, 15k, 20k.
    const double step = roundStep(nyquist / (lane.height - 1) * kRowSpacing * 1.5);
    for (double hz = 0; hz <= nyquist + 1e-9; hz += step) {
        // Measured up from the lane's bottom row, with Nyquist on its top row.
        const int row = lane.bottom() - int(std::lround(hz / nyquist * (lane.height - 1)));
        // Values of 1000 Hz and above are shown in kHz with a "k" suffix, for example "5k".
        ticks.push_back({row, hz >= 1000 ? QString::number(hz / 1000) + QStringLiteral("k") : QString::number(hz)});
    }
    return ticks;
}

void ScalePainter::paintGrid(QImage& image, const ViewGeometry& g, const ViewStyle& style, int sampleRate)
{
    // Raw pixel values are written into the scan lines below, so the image must be a 32-bit format
    // that covers the wave area.
    const QRgb grid = ViewStyle::toColor(style.colors.grid).rgb();
    const QRect wave = g.waveRect();
    if (style.scaleX.grid)
        for (const Tick& t : horizontalTicks(g, style.scaleX.type, sampleRate))
            for (int y = wave.top(); y <= wave.bottom(); ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[t.at] = grid;
    if (style.scaleY.grid)
        for (const auto& lane : g.lanes())
            for (const Tick& t : verticalTicks(g, lane, style.scaleY.type)) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(t.at));
                // Draws one horizontal line per tick of each lane, across the wave area's columns.
                std::fill(line + wave.left(), line + wave.right() + 1, grid);
            }
}

void ScalePainter::paintScales(QPainter& p, const ViewGeometry& g, const ViewStyle& style, int sampleRate,
                               bool spectral)
{
    const QColor back = ViewStyle::toColor(style.colors.scales);
    // Black or white, whichever stands out against the strip's background.
    const QColor ink = back.lightness() > 128 ? Qt::black : Qt::white;
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    if (style.scaleX.visible) {
        const QRect r = g.scaleXRect();
        // Fills the whole width at the scale's rows, not just the columns of scaleXRect.
        p.fillRect(QRect(0, r.top(), g.size().width(), r.height()), back);
        p.setPen(ink);
        for (const Tick& t : horizontalTicks(g, style.scaleX.type, sampleRate)) {
            // Draws a 4-pixel mark down from the strip's top, with the label just to its right.
            p.drawLine(t.at, r.top(), t.at, r.top() + 4);
            p.drawText(QRect(t.at + 2, r.top() + 3, 200, r.height() - 3), Qt::AlignLeft | Qt::AlignTop, t.label);
        }
    }
    if (style.scaleY.visible) {
        const QRect r = g.scaleYRect();
        p.fillRect(r, back);
        p.setPen(ink);
        const bool left = style.scaleY.orientation == ScaleSettings::kLeft;
        // Marks start at the strip's right edge for kLeft and at its left edge otherwise, and run
        // 4 pixels into the strip.
        const int edge = left ? r.right() : r.left();
        for (const auto& lane : g.lanes())
            for (const Tick& t : spectral ? frequencyTicks(lane, sampleRate) : verticalTicks(g, lane, style.scaleY.type))
                p.drawLine(edge, t.at, left ? edge - 4 : edge + 4, t.at);
        for (const Label& label : verticalLabels(g, style, sampleRate, spectral))
            p.drawText(label.box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label.text);
    }
}

std::vector<ScalePainter::Label> ScalePainter::verticalLabels(const ViewGeometry& g, const ViewStyle& style,
                                                              int sampleRate, bool spectral)
{
    std::vector<Label> labels;
    if (!style.scaleY.visible)
        return labels;
    const QRect r = g.scaleYRect();
    const bool left = style.scaleY.orientation == ScaleSettings::kLeft;
    for (const auto& lane : g.lanes())
        for (const Tick& t : spectral ? frequencyTicks(lane, sampleRate) : verticalTicks(g, lane, style.scaleY.type)) {
            // Centred on its tick, but inside its lane: the lane's extreme labels move inward,
            // which can bring them next to the neighbouring lane's.
            const int textTop = std::clamp(t.at - kLabelHeight / 2, lane.top, lane.bottom() - kLabelHeight + 1);
            // Keeps 6 pixels free on the side where the tick marks are.
            const QRect box = left ? QRect(r.left(), textTop, r.width() - 6, kLabelHeight)
                                   : QRect(r.left() + 6, textTop, r.width() - 6, kLabelHeight);
            // Grows the box by kLabelGap above and below. A label is dropped if this area meets
            // any label already kept, so earlier lanes and earlier ticks win.
            const QRect room = box.adjusted(0, -kLabelGap, 0, kLabelGap);
            if (std::none_of(labels.begin(), labels.end(), [&](const Label& l) { return l.box.intersects(room); }))
                labels.push_back({box, t.label});
        }
    return labels;
}

} // namespace audioeditor
