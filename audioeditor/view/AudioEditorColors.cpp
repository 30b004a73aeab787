#include "audioeditor/view/AudioEditorColors.h"

namespace audioeditor {

void AudioEditorColors::set(std::uint32_t& member, std::uint32_t value)
{
    // Only the three bytes of an RGB number mean anything.
    member = value & 0xFFFFFF;
    if (m_changed)
        m_changed();
}

} // namespace audioeditor
