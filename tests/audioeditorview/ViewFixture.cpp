/*
 * Helpers for the view tests: int16-exact sine samples, a style with no scales or marker bar,
 * colour conversion through ViewStyle, a scan for the rows of a colour in one column, and a loop
 * that runs Qt events until a condition holds.
 */
#include "ViewFixture.h"

#include <QDeadlineTimer>
#include <QTest>

#include <cmath>

namespace viewtest {

std::vector<float> sine(std::int64_t frames, float amplitude)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Rounded to int16 so int16 documents hold exactly these values.
        const double v = amplitude * std::sin(2 * M_PI * double(i % 8) / 8);
        // Scaled by 32767 but divided by 32768, so amplitude 0.5 at a peak gives lround(16383.5) =
        // 16384, then exactly 0.5.
        out[i] = float(std::lround(v * 32767) / 32768.0);
    }
    return out;
}

audioeditor::ViewStyle bareStyle()
{
    audioeditor::ViewStyle style;
    style.scaleX.visible = false;
    style.scaleY.visible = false;
    style.markerBar = false;
    return style;
}

QRgb rgb(std::uint32_t windowsRgb)
{
    return audioeditor::ViewStyle::toColor(windowsRgb).rgb();
}

std::optional<RowSpan> rowsOf(const QImage& image, int x, QRgb color, int top, int bottom)
{
    RowSpan span;
    for (int y = top; y <= bottom; ++y)
        if (image.pixel(x, y) == color) {
            // A first still at -1 means no match yet; rows are scanned top to bottom, inclusive of
            // both ends.
            if (span.first < 0)
                span.first = y;
            span.last = y;
        }
    if (span.first < 0)
        return std::nullopt;
    return span;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is checked before the deadline, so one that already holds returns true even
    // when ms is 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace viewtest
