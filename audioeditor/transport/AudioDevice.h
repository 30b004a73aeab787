#pragma once

// AudioDevice: the InputDevice or OutputDevice sub-object of the editing control
// (IAudioEditor2Device): the list of SDL's capture or playback devices, the chosen one, and
// its Mixer. Indexes count from 1.
//
// The mixer is the sound server's (SoundServerMixer) when the device's sound goes through a
// server that answers, and our own "Master" line (SoftwareMixer) otherwise: with no server,
// with no device, and on SDL's drivers whose sound no server hears (its file-backed "disk" and
// "dummy", JACK, OSS; see AudioSystem::soundServerHearsDevices). It is chosen when first asked for and again when another device is chosen; the
// software line keeps its levels across such changes.
//
//   device.Select(2); device.Name();   // the second device becomes the one used
//   device.Mixer().setVolume(65535);
//
// - Count is 0 when there is no sound device; Current is then 0 and Name empty.
// - Select() of an index that names no device returns false and keeps the choice; the
//   settings' stored index may name a device that is gone, so callers may ignore the result.
// - The list is read when it is first asked about (refresh() reads it again).
// - Asking for the mixer may wait for the sound server, at most about a second (see
//   SoundServerConnection), and only when the device or the server changed.
// - Owner thread only.

#include "audioeditor/transport/SoftwareMixer.h"
#include "audioeditor/transport/SoundServerMixer.h"

#include <QString>
#include <QStringList>

#include <memory>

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
    MixerLines& Mixer();
    const MixerLines& Mixer() const;

    void refresh();

private:
    void list() const;
    void chooseMixer() const;

    const AudioSystem& m_system;
    bool m_capture;
    mutable bool m_listed = false;
    mutable QStringList m_names;
    mutable int m_current = 0;
    SoftwareMixer m_software;
    mutable std::unique_ptr<SoundServerMixer> m_server;
    mutable bool m_mixerChosen = false;
    mutable QString m_mixerDevice; // the device the mixer was chosen for
};

} // namespace audioeditor
