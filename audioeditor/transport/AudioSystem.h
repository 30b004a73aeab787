#pragma once

// AudioSystem: SDL's audio subsystem for the editor's transport, started when a device is first
// asked about (an engine that only edits or draws pictures never touches the sound system) and
// held until the object ends (SDL counts the holders, so several editors share it). It names
// the playback and capture devices there are.
//
//   AudioSystem audio;
//   if (audio.deviceNames(false).isEmpty()) show(audio.error());
//
// - No sound device means empty lists and error() saying why: SDL cannot start its audio, or
//   only its "dummy" driver (which plays into nothing and records nothing) is there.
// - Owner thread only (SDL's device list is not for concurrent use).

#include <QString>
#include <QStringList>

namespace audioeditor {

class AudioSystem {
public:
    static constexpr const char* kNoDeviceText = "There is no sound device.";

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool available() const;
    // Devices as SDL names them, in SDL's order; empty when !available().
    QStringList deviceNames(bool capture) const;
    // Whether the devices' sound may pass through a sound server: SDL's "pulseaudio",
    // "pipewire" and "alsa" drivers; not its file-backed ones ("disk", "dummy") nor those that
    // bypass a server, nor when there is no device.
    bool soundServerHearsDevices() const;
    // Why there is no device (empty while there is one).
    const QString& error() const;

private:
    void start() const;

    mutable bool m_asked = false;
    mutable bool m_started = false;
    mutable bool m_available = false;
    mutable QString m_error;
    mutable QString m_driver;
};

} // namespace audioeditor
