/*
 * Computes the pane's rectangles from the style's flags, splits the wave area into lanes and
 * records the first frame and frames per pixel; every mapping below reads only these stored
 * values, so painting and mouse handling agree.
 */
#include "audioeditor/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

ViewGeometry::ViewGeometry(QSize size, const ViewStyle& style, const std::vector<bool>& visible, FrameRange range,
                           int verticalZoom)
    : m_size(size), m_zoom(std::max(0, verticalZoom))
{
    int top = 0, bottom = size.height(), left = 0, right = size.width();
    if (style.markerBar) {
        m_markerBar = QRect(0, 0, size.width(), kMarkerBarHeight);
        top += kMarkerBarHeight;
    }
    if (style.scaleX.visible) {
        bottom -= kScaleXHeight;
        m_scaleX = QRect(0, bottom, size.width(), kScaleXHeight);
    }
    if (style.scaleY.visible) {
        if (style.scaleY.orientation == ScaleSettings::kLeft) {
            m_scaleY = QRect(0, top, kScaleYWidth, std::max(0, bottom - top));
            left += kScaleYWidth;
        } else {
            right -= kScaleYWidth;
            m_scaleY = QRect(right, top, kScaleYWidth, std::max(0, bottom - top));
        }
        // With ScaleY shown, the marker bar and ScaleX shrink to the wave area's columns.
        if (m_markerBar.isValid())
            m_markerBar.setLeft(left), m_markerBar.setRight(right - 1);
        if (m_scaleX.isValid())
            m_scaleX.setLeft(left), m_scaleX.setRight(right - 1);
    }
    // At least 1×1, so the frames-per-pixel division and the lane split never see zero.
    m_wave = QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));

    std::vector<int> shown;
    for (std::size_t c = 0; c < visible.size(); ++c)
        if (visible[c])
            shown.push_back(int(c));
    // Lanes share the wave area; one boundary row lies between two lanes.
    const int n = int(shown.size());
    if (n > 0) {
        // Example: height 101 and two lanes give usable 100, lanes at rows 0–49 and 51–100, and
        // row 50 as the boundary.
        const int usable = m_wave.height() - (n - 1);
        for (int i = 0; i < n; ++i) {
            const int laneTop = m_wave.top() + i * usable / n + i;
            const int laneBottom = m_wave.top() + (i + 1) * usable / n + i; // one past
            m_lanes.push_back({shown[std::size_t(i)], laneTop, std::max(1, laneBottom - laneTop)});
        }
    }

    m_first = range.start;
    // Example: 44100 frames over 441 columns gives 100 frames per pixel.
    m_fpp = double(std::max<std::int64_t>(1, range.length())) / double(m_wave.width());
}

int ViewGeometry::columnOf(std::int64_t frame) const
{
    // The epsilon keeps a frame that starts exactly on a column from rounding into the one before;
    // the clamp keeps far-off frames within int.
    const double x = std::floor(xOf(frame) + 1e-9);
    return int(std::clamp(x, -1e6, 1e6));
}

std::int64_t ViewGeometry::frameAtX(int x) const
{
    // Example: with fpp 2.5, column 1 gives offset 2.5 and so frame 3, because frame 2 starts in
    // column 0.
    const double offset = double(x - m_wave.left()) * m_fpp;
    // Far out, the first frame the column shows; zoomed in, the nearest sample.
    return m_first + std::int64_t(m_fpp >= 1 ? std::ceil(offset - 1e-9) : std::llround(offset));
}

int ViewGeometry::rowOf(const Lane& lane, float value) const
{
    const double half = (lane.height - 1) / 2.0;
    // Example: height 101 (half 50) and value 0.5 at 100% give row 50 − 25 = 25; at 200% the value
    // clamps to the top row.
    const double v = std::clamp(double(value) * m_zoom / 100.0, -1.0, 1.0);
    return lane.top + int(std::lround(half - v * half));
}

double ViewGeometry::valueAtRow(const Lane& lane, double row) const
{
    const double half = (lane.height - 1) / 2.0;
    // A one-row lane or zero zoom has no inverse, so the result is 0.
    if (half <= 0 || m_zoom == 0)
        return 0;
    return (half - (row - lane.top)) / half * 100.0 / m_zoom;
}

} // namespace audioeditor
