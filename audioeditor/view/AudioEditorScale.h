#pragma once

// AudioEditorScale: the control's ScaleX or ScaleY sub-object: Visible, Grid, Type (ScaleX: 1
// samples, 2 milliseconds; ScaleY: 1 samples, 2 normal value, 3 dB) and Orientation (ScaleY:
// 1 right, 2 left). A value outside its list is refused (the setting keeps its value and the
// call returns false), so a damaged settings file cannot break the drawing. Every accepted
// write redraws the view.
//
//   editor.ScaleY().setType(ScaleSettings::kDecibels);
//
// Owner thread only (the widget's).

#include "audioeditor/view/ViewStyle.h"

#include <functional>

namespace audioeditor {

class AudioEditorScale {
public:
    AudioEditorScale(ScaleSettings& scale, int typeCount, std::function<void()> changed)
        : m_scale(scale), m_typeCount(typeCount), m_changed(std::move(changed))
    {
    }

    bool Visible() const { return m_scale.visible; }
    bool Grid() const { return m_scale.grid; }
    int Type() const { return m_scale.type; }
    int Orientation() const { return m_scale.orientation; }

    void setVisible(bool visible);
    void setGrid(bool grid);
    bool setType(int type);
    bool setOrientation(int orientation);

private:
    void changed();

    ScaleSettings& m_scale;
    int m_typeCount;
    std::function<void()> m_changed;
};

} // namespace audioeditor
