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
    if (index < 1 || index > Count())
        return false;
    m_current = index;
    return true;
}

void AudioDevice::refresh()
{
    const QString chosen = Name();
    m_names = m_system.deviceNames(m_capture);
    m_listed = true;
    const int again = int(m_names.indexOf(chosen)) + 1;
    m_current = again > 0 ? again : (m_names.isEmpty() ? 0 : 1);
}

} // namespace audioeditor
