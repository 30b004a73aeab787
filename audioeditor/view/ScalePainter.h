#pragma once

// ScalePainter: the horizontal scale (samples, or time as M:SS.mmm) below the wave area, the
// vertical scale (int16 sample values, normal values −1…1, or dB) beside each lane, and the
// grid lines both may draw across the wave area. Ticks fall on round steps (1, 2, 5 × 10^n)
// chosen so labels never crowd, and the grid uses the very same ticks. A vertical label that
// would touch another (the neighbouring lane's, where two channels meet) is left out; its tick
// mark stays.
//
//   ScalePainter::paintGrid(image, geometry, style, rate);   // under the waveform
//   ScalePainter::paintScales(painter, geometry, style, rate); // the strips
//
// Any thread (pure drawing into the caller's image).

#include "audioeditor/view/ViewGeometry.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

namespace audioeditor {

class ScalePainter {
public:
    struct Tick {
        int at = 0; // column (horizontal scale) or row (vertical scale)
        QString label;
    };

    struct Label {
        QRect box;
        QString text;
    };

    static std::vector<Tick> horizontalTicks(const ViewGeometry& geometry, int type, int sampleRate);
    static std::vector<Tick> verticalTicks(const ViewGeometry& geometry, const ViewGeometry::Lane& lane, int type);
    // The spectral view's vertical scale: frequency, 0 Hz at the lane's bottom, half the
    // sample rate at its top.
    static std::vector<Tick> frequencyTicks(const ViewGeometry::Lane& lane, int sampleRate);

    // The vertical scale's labels as they are drawn: each lane's in its own rows, none touching
    // another. Empty when ScaleY is hidden.
    static std::vector<Label> verticalLabels(const ViewGeometry& geometry, const ViewStyle& style, int sampleRate,
                                             bool spectral);

    static void paintGrid(QImage& image, const ViewGeometry& geometry, const ViewStyle& style, int sampleRate);
    // `spectral`: the vertical scale shows frequency instead of ScaleY's type.
    static void paintScales(QPainter& painter, const ViewGeometry& geometry, const ViewStyle& style, int sampleRate,
                            bool spectral = false);

    // M:SS.mmm, minutes unpadded (the editor's time text).
    static QString timeText(std::int64_t milliseconds);
};

} // namespace audioeditor
