#pragma once

// SoftwareMixer: a mixer of one line, "Master", whose volume (0–65535) and balance (0–100, 50
// centred) the editor applies itself in the samples it plays or records, so levels work the
// same on every sound system and on none. The mixer of a device the sound server does not
// carry (see MixerLines for the calls).
//
//   mixer.Select(1); mixer.setVolume(32768);      // half level from now on
//   MixerGains g = mixer.levels()->gains();       // what the audio thread multiplies by
//
// - Owner thread for the calls; levels() is shared with the audio threads, which only read it.

#include "audioeditor/transport/MixerLines.h"

namespace audioeditor {

class SoftwareMixer : public MixerLines {
public:
    static constexpr const char* kMasterName = "Master";

    SoftwareMixer();

    int Count() const override { return 1; }
    int Current() const override { return m_current; }
    bool Select(int line) override;
    QString Name() const override { return QString::fromLatin1(kMasterName); }
    // The recording source: the one line is always it.
    bool Selected() const override { return true; }
    void setSelected(bool) override {}
    int Volume() const override { return m_levels->volume.load(); }
    void setVolume(int volume) override;
    int Balance() const override { return m_levels->balance.load(); }
    void setBalance(int balance) override;

    std::shared_ptr<const MixerLevels> levels() const override { return m_levels; }

private:
    int m_current = 1;
    std::shared_ptr<MixerLevels> m_levels;
};

} // namespace audioeditor
