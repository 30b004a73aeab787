#pragma once

// ViewStyle: how the wave pane looks: the nine colours of the control's Colors object and the
// two scales of ScaleX and ScaleY. Colours travel as Windows RGB numbers (red in the low byte,
// then green, then blue), which is how they are stored in settings.ini; toColor() and
// fromColor() convert to and from QColor. A plain value; any thread.
//
//   ViewStyle style;                                     // the defaults of a fresh install
//   style.colors.background = ViewStyle::fromColor(Qt::black);
//   style.scaleY.type = ScaleSettings::kDecibels;

#include <QColor>

#include <cstdint>

namespace audioeditor {

struct WaveColors {
    std::uint32_t digitalWaveform = 16115416;
    std::uint32_t background = 7290906;
    std::uint32_t selectDigitalWaveform = 6309664;
    std::uint32_t selectBackground = 16777215;
    std::uint32_t grid = 5188612;
    std::uint32_t cursor = 6975487;
    std::uint32_t playCursor = 8299342;
    std::uint32_t boundary = 10454895;
    std::uint32_t scales = 15000544;

    friend bool operator==(const WaveColors&, const WaveColors&) = default;
};

struct ScaleSettings {
    // ScaleX types
    static constexpr int kSamples = 1;
    static constexpr int kMilliseconds = 2;
    // ScaleY types (kSamples as above)
    static constexpr int kNormalValue = 2;
    static constexpr int kDecibels = 3;
    // ScaleY orientations
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;

    bool visible = true;
    bool grid = false;
    int type = kSamples;
    int orientation = kRight; // ScaleY only

    friend bool operator==(const ScaleSettings&, const ScaleSettings&) = default;
};

struct ViewStyle {
    WaveColors colors;
    ScaleSettings scaleX{true, false, ScaleSettings::kMilliseconds, ScaleSettings::kRight};
    ScaleSettings scaleY{true, false, ScaleSettings::kSamples, ScaleSettings::kRight};
    bool markerBar = true; // MarkerBarEnabled: markers drawn as labelled regions above the wave

    static QColor toColor(std::uint32_t windowsRgb);
    static std::uint32_t fromColor(const QColor& color);

    friend bool operator==(const ViewStyle&, const ViewStyle&) = default;
};

} // namespace audioeditor
