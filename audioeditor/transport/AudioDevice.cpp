/*
 * Reads the device names from AudioSystem when first asked and keeps a 1-based current index.
 * chooseMixer picks the server's mixer or the software one, choosing again only when the device
 * name changes or refresh() clears the choice.
 */
#include "audioeditor/transport/AudioDevice.h"

#include "audioeditor/transport/AudioSystem.h"

namespace audioeditor {

AudioDevice::AudioDevice(const AudioSystem& system, bool capture) : m_system(system), m_capture(capture) {}

void AudioDevice::list() const
{
    if (m_listed)
        return;
    m_listed = true;
    m_names = m_system.deviceNames(m_capture);
    // The first device is chosen by default; 0 means there is none.
    m_current = m_names.isEmpty() ? 0 : 1;
}

int AudioDevice::Count() const
{
    list();
    return int(m_names.size());
}

int AudioDevice::Current() const
{
    list();
    return m_current;
}

QString AudioDevice::Name() const
{
    list();
    return m_current > 0 ? m_names.at(m_current - 1) : QString();
}

bool AudioDevice::Select(int index)
{
    // Count() lists the devices first, so Select works before any other call.
    if (index < 1 || index > Count())
        return false;
    m_current = index;
    return true;
}

void AudioDevice::chooseMixer() const
{
    list();
    const QString device = Name();
    if (m_mixerChosen && device == m_mixerDevice)
        return;
    m_mixerChosen = true;
    m_mixerDevice = device;
    m_server.reset();
    if (m_current > 0 && m_system.soundServerHearsDevices())
        m_server = SoundServerMixer::connect(m_capture, device);
}

MixerLines& AudioDevice::Mixer()
{
    chooseMixer();
    // m_software serves whenever no server mixer was connected, including a failed connect.
    return m_server ? static_cast<MixerLines&>(*m_server) : m_software;
}

const MixerLines& AudioDevice::Mixer() const
{
    chooseMixer();
    return m_server ? static_cast<const MixerLines&>(*m_server) : m_software;
}

void AudioDevice::refresh()
{
    // The server may have come or gone with the devices.
    m_mixerChosen = false;
    const QString chosen = Name();
    m_names = m_system.deviceNames(m_capture);
    m_listed = true;
    // The chosen device is found again by name after the list is read again; if it is gone, the
    // first device is taken, or 0 when there is none.
    const int again = int(m_names.indexOf(chosen)) + 1;
    m_current = again > 0 ? again : (m_names.isEmpty() ? 0 : 1);
}

} // namespace audioeditor
