#pragma once

// Documents and pictures for the view's tests: sines of known amplitude, and the rows where a
// colour shows in a column of a painted image.

#include "DocumentFixture.h"

#include "audioeditor/view/ViewStyle.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace viewtest {

// `frames` frames of a sine of `amplitude` with a period of 8 frames (so its peaks are samples).
std::vector<float> sine(std::int64_t frames, float amplitude);

// A plain style: no scales, no marker bar, so the wave area is the whole image.
audioeditor::ViewStyle bareStyle();

QRgb rgb(std::uint32_t windowsRgb);

// The first and last row of column x (within [top, bottom]) painted in `color`; none when absent.
struct RowSpan {
    int first = -1;
    int last = -1;
};
std::optional<RowSpan> rowsOf(const QImage& image, int x, QRgb color, int top, int bottom);

// Lets events run until `done` holds (true) or `ms` pass (false).
bool waitFor(const std::function<bool()>& done, int ms = 30000);

} // namespace viewtest
