#pragma once

// MixerLines: the Mixer sub-object of an input or output device (IAudioEditor2Mixer), over
// whatever carries the levels: our own software line (SoftwareMixer) or the sound server's
// sources and sinks (SoundServerMixer). Lines are counted from 1; one line is the current one,
// and Name, Selected, Volume and Balance speak of it.
//
//   MixerLines& mixer = device.Mixer();
//   for (int i = 1; i <= mixer.Count(); ++i) { mixer.Select(i); names << mixer.Name(); }
//   mixer.setVolume(32768);
//
// - Select() of an index that names no line returns false and changes nothing.
// - Volume is 0–65535, Balance 0–100 (50 centred); both are clamped to their ranges.
// - Selected: the line is the recording source; setting it true makes it so.
// - levels() are what our own mix multiplies by; a mixer whose lines are the server's leaves
//   them at full volume and centred, so a level is never applied twice.
// - Owner thread for every call; levels() may be handed to the audio threads.

#include "audioeditor/transport/MixerLevels.h"

#include <QString>

#include <memory>

namespace audioeditor {

class MixerLines {
public:
    virtual ~MixerLines() = default;

    virtual int Count() const = 0;
    virtual int Current() const = 0;
    virtual bool Select(int line) = 0;
    virtual QString Name() const = 0;
    virtual bool Selected() const = 0;
    virtual void setSelected(bool selected) = 0;
    virtual int Volume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual int Balance() const = 0;
    virtual void setBalance(int balance) = 0;

    virtual std::shared_ptr<const MixerLevels> levels() const = 0;
};

} // namespace audioeditor
