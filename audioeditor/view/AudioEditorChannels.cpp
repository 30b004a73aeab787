/*
 * Holds a 1-based channel selection and visibility flags that grow on demand; indices past the
 * list read as visible, and each setVisible calls the change callback.
 */
#include "audioeditor/view/AudioEditorChannels.h"

namespace audioeditor {

bool AudioEditorChannels::Select(int channel)
{
    if (channel < 1)
        return false;
    m_selected = channel;
    return true;
}

bool AudioEditorChannels::Visible() const
{
    const std::size_t i = std::size_t(m_selected - 1);
    return i >= m_visible.size() || m_visible[i];
}

void AudioEditorChannels::setVisible(bool visible)
{
    const std::size_t i = std::size_t(m_selected - 1);
    if (i >= m_visible.size())
        m_visible.resize(i + 1, true);
    m_visible[i] = visible;
    if (m_changed)
        m_changed();
}

} // namespace audioeditor
