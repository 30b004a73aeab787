#pragma once

// ViewGeometry: where everything of the wave pane lies in an image of a given size: the marker
// bar on top, the horizontal scale at the bottom, the vertical scale at the right or left, and
// between them the wave area, split into one lane per visible channel. It maps frames to
// columns and back and sample values to rows, the same way for painting and for the mouse.
//
//   ViewGeometry g(size, style, channelVisible, {viewStart, viewEnd}, 100);
//   int x = g.columnOf(frame);              // pixel column of a frame (may lie outside)
//   std::int64_t f = g.frameAtX(x);          // first frame drawn in column x
//   int y = g.rowOf(g.lanes()[0], 0.5f);     // row of the value 0.5 in the first lane
//
// Column x of the wave area shows the frames [first + x·fpp, first + (x+1)·fpp) where fpp is
// framesPerPixel() (below 1 when zoomed in past one sample per pixel). Value v sits at
// centre − v·zoom·(height−1)/2 of its lane, clamped to the lane. A plain value; any thread.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/view/ViewStyle.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace audioeditor {

class ViewGeometry {
public:
    static constexpr int kScaleXHeight = 20;
    static constexpr int kScaleYWidth = 56;
    static constexpr int kMarkerBarHeight = 16;

    struct Lane {
        int channel = 0; // 0-based channel of the document
        int top = 0;
        int height = 0;
        int bottom() const { return top + height - 1; }
    };

    // `visible` has one flag per channel of the document. `range` is the visible frames
    // (start < end; the caller widens an empty range). `verticalZoom` is in percent.
    ViewGeometry(QSize size, const ViewStyle& style, const std::vector<bool>& visible, FrameRange range,
                 int verticalZoom);

    QSize size() const { return m_size; }
    QRect waveRect() const { return m_wave; }
    QRect scaleXRect() const { return m_scaleX; }     // empty when ScaleX is hidden
    QRect scaleYRect() const { return m_scaleY; }     // empty when ScaleY is hidden
    QRect markerBarRect() const { return m_markerBar; } // empty when the marker bar is off
    const std::vector<Lane>& lanes() const { return m_lanes; }

    std::int64_t firstFrame() const { return m_first; }
    double framesPerPixel() const { return m_fpp; }
    int verticalZoom() const { return m_zoom; }

    double xOf(std::int64_t frame) const { return m_wave.left() + double(frame - m_first) / m_fpp; }
    int columnOf(std::int64_t frame) const;
    std::int64_t frameAtX(int x) const;
    int rowOf(const Lane& lane, float value) const;
    // The value drawn at `row` of `lane` (for the vertical scale's labels).
    double valueAtRow(const Lane& lane, double row) const;

private:
    QSize m_size;
    QRect m_wave, m_scaleX, m_scaleY, m_markerBar;
    std::vector<Lane> m_lanes;
    std::int64_t m_first = 0;
    double m_fpp = 1;
    int m_zoom = 100;
};

} // namespace audioeditor
