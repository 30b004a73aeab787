#pragma once

// SoftwareMixer: the Mixer sub-object of an input or output device (IAudioEditor2Mixer). It
// has one line, "Master", whose volume (0–65535) and balance (0–100, 50 centred) the editor
// applies itself in the samples it plays or records, so levels work the same on every sound
// system and on none. Lines are counted from 1.
//
//   mixer.Select(1); mixer.setVolume(32768);      // half level from now on
//   MixerGains g = mixer.levels()->gains();       // what the audio thread multiplies by
//
// - Select() of an index that names no line returns false and changes nothing.
// - Volume and Balance are clamped to their ranges.
// - Owner thread for the calls; levels() is shared with the audio threads, which only read it.

#include <QString>

#include <atomic>
#include <memory>

namespace audioeditor {

struct MixerGains {
    float left = 1.0F;
    float right = 1.0F;
};

// The levels an audio thread reads while the owner writes them.
class MixerLevels {
public:
    static constexpr int kMaxVolume = 65535;
    static constexpr int kCentre = 50;

    std::atomic<int> volume{kMaxVolume};
    std::atomic<int> balance{kCentre};

    // Full volume and centred balance give exactly 1 on both sides.
    MixerGains gains() const;
};

class SoftwareMixer {
public:
    static constexpr const char* kMasterName = "Master";

    SoftwareMixer();

    int Count() const { return 1; }
    int Current() const { return m_current; }
    bool Select(int line);
    QString Name() const { return QString::fromLatin1(kMasterName); }
    // The recording source: the one line is always it.
    bool Selected() const { return true; }
    void setSelected(bool) {}
    int Volume() const { return m_levels->volume.load(); }
    void setVolume(int volume);
    int Balance() const { return m_levels->balance.load(); }
    void setBalance(int balance);

    const std::shared_ptr<MixerLevels>& levels() const { return m_levels; }

private:
    int m_current = 1;
    std::shared_ptr<MixerLevels> m_levels;
};

} // namespace audioeditor
