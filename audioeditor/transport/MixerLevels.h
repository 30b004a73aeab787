#pragma once

// MixerLevels: the volume (0–65535) and balance (0–100, 50 centred) our own mix applies to the
// samples it plays or records, shared between the owner thread, which writes them, and the
// audio threads, which only read them.
//
//   MixerGains g = levels.gains();   // what the audio thread multiplies by
//
// - Any thread; the members are atomics.

#include <atomic>

namespace audioeditor {

struct MixerGains {
    float left = 1.0F;
    float right = 1.0F;
};

class MixerLevels {
public:
    static constexpr int kMaxVolume = 65535;
    static constexpr int kCentre = 50;

    std::atomic<int> volume{kMaxVolume};
    std::atomic<int> balance{kCentre};

    // Full volume and centred balance give exactly 1 on both sides.
    MixerGains gains() const;
};

} // namespace audioeditor
