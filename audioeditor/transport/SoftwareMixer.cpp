/*
 * Keeps one fixed line whose levels live in a shared MixerLevels. The setters clamp, so a volume
 * of 70000 stores 65535.
 */
#include "audioeditor/transport/SoftwareMixer.h"

#include <algorithm>

namespace audioeditor {

SoftwareMixer::SoftwareMixer() : m_levels(std::make_shared<MixerLevels>()) {}

bool SoftwareMixer::Select(int line)
{
    if (line < 1 || line > Count())
        return false;
    m_current = line;
    return true;
}

void SoftwareMixer::setVolume(int volume)
{
    m_levels->volume.store(std::clamp(volume, 0, MixerLevels::kMaxVolume));
}

void SoftwareMixer::setBalance(int balance)
{
    m_levels->balance.store(std::clamp(balance, 0, 100));
}

} // namespace audioeditor
