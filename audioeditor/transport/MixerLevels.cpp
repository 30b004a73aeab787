#include "audioeditor/transport/MixerLevels.h"

#include <algorithm>

namespace audioeditor {

MixerGains MixerLevels::gains() const
{
    const float level = float(std::clamp(volume.load(std::memory_order_relaxed), 0, kMaxVolume)) / kMaxVolume;
    const int b = std::clamp(balance.load(std::memory_order_relaxed), 0, 100);
    // Moving the balance away from the centre lowers the other side only, so a centred balance
    // plays the samples unchanged.
    const float left = b <= kCentre ? 1.0F : float(100 - b) / kCentre;
    const float right = b >= kCentre ? 1.0F : float(b) / kCentre;
    return {level * left, level * right};
}

} // namespace audioeditor
