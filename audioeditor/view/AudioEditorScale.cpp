/*
 * Each setter writes straight into the shared ScaleSettings and then calls the change callback.
 * setType and setOrientation first reject values outside 1..typeCount or the two orientation
 * constants, leaving the setting unchanged.
 */
#include "audioeditor/view/AudioEditorScale.h"

namespace audioeditor {

void AudioEditorScale::setVisible(bool visible)
{
    m_scale.visible = visible;
    changed();
}

void AudioEditorScale::setGrid(bool grid)
{
    m_scale.grid = grid;
    changed();
}

bool AudioEditorScale::setType(int type)
{
    if (type < 1 || type > m_typeCount)
        return false;
    m_scale.type = type;
    changed();
    return true;
}

bool AudioEditorScale::setOrientation(int orientation)
{
    if (orientation != ScaleSettings::kRight && orientation != ScaleSettings::kLeft)
        return false;
    m_scale.orientation = orientation;
    changed();
    return true;
}

void AudioEditorScale::changed()
{
    if (m_changed)
        m_changed();
}

} // namespace audioeditor
