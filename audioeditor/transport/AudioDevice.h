#pragma once

// AudioDevice: the InputDevice or OutputDevice sub-object of the editing control
// (IAudioEditor2Device): the list of SDL's capture or playback devices, the chosen one, and
// its Mixer. Indexes count from 1.
//
//   device.Select(2); device.Name();   // the second device becomes the one used
//   device.Mixer().setVolume(65535);
//
// - Count is 0 when there is no sound device; Current is then 0 and Name empty.
// - Select() of an index that names no device returns false and keeps the choice; the
//   settings' stored index may name a device that is gone, so callers may ignore the result.
// - The list is read when it is first asked about (refresh() reads it again).
// - Owner thread only.

#include "audioeditor/transport/SoftwareMixer.h"

#include <QString>
#include <QStringList>

namespace audioeditor {

class AudioSystem;

class AudioDevice {
public:
    AudioDevice(const AudioSystem& system, bool capture);

    bool isCapture() const { return m_capture; }
    int Count() const;
    int Current() const;
    bool Select(int index);
    QString Name() const;
    SoftwareMixer& Mixer() { return m_mixer; }
    const SoftwareMixer& Mixer() const { return m_mixer; }

    void refresh();

private:
    void list() const;

    const AudioSystem& m_system;
    bool m_capture;
    mutable bool m_listed = false;
    mutable QStringList m_names;
    mutable int m_current = 0;
    SoftwareMixer m_mixer;
};

} // namespace audioeditor
