#pragma once

// AudioEditorColors: the control's Colors sub-object. Nine colours as Windows RGB numbers (red
// in the low byte), read and written by name; every write redraws the view at once.
//
//   editor.Colors().setBackground(0x000000);
//   settings.write("color", "Background", editor.Colors().Background());
//
// Owner thread only (the widget's).

#include "audioeditor/view/ViewStyle.h"

#include <cstdint>
#include <functional>

namespace audioeditor {

class AudioEditorColors {
public:
    AudioEditorColors(WaveColors& colors, std::function<void()> changed)
        : m_colors(colors), m_changed(std::move(changed))
    {
    }

    std::uint32_t DigitalWaveform() const { return m_colors.digitalWaveform; }
    std::uint32_t Background() const { return m_colors.background; }
    std::uint32_t SelectDigitalWaveform() const { return m_colors.selectDigitalWaveform; }
    std::uint32_t SelectBackground() const { return m_colors.selectBackground; }
    std::uint32_t Grid() const { return m_colors.grid; }
    std::uint32_t Cursor() const { return m_colors.cursor; }
    std::uint32_t PlayCursor() const { return m_colors.playCursor; }
    std::uint32_t Boundary() const { return m_colors.boundary; }
    std::uint32_t Scales() const { return m_colors.scales; }

    void setDigitalWaveform(std::uint32_t v) { set(m_colors.digitalWaveform, v); }
    void setBackground(std::uint32_t v) { set(m_colors.background, v); }
    void setSelectDigitalWaveform(std::uint32_t v) { set(m_colors.selectDigitalWaveform, v); }
    void setSelectBackground(std::uint32_t v) { set(m_colors.selectBackground, v); }
    void setGrid(std::uint32_t v) { set(m_colors.grid, v); }
    void setCursor(std::uint32_t v) { set(m_colors.cursor, v); }
    void setPlayCursor(std::uint32_t v) { set(m_colors.playCursor, v); }
    void setBoundary(std::uint32_t v) { set(m_colors.boundary, v); }
    void setScales(std::uint32_t v) { set(m_colors.scales, v); }

private:
    void set(std::uint32_t& member, std::uint32_t value);

    WaveColors& m_colors;
    std::function<void()> m_changed;
};

} // namespace audioeditor
