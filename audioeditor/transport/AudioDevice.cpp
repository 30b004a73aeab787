#include "audioeditor/transport/AudioDevice.h"

#include "audioeditor/transport/AudioSystem.h"

namespace audioeditor {

AudioDevice::AudioDevice(const AudioSystem& system, bool capture) : m_system(system), m_capture(capture)
{
    refresh();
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
    const int again = int(m_names.indexOf(chosen)) + 1;
    m_current = again > 0 ? again : (m_names.isEmpty() ? 0 : 1);
}

} // namespace audioeditor
