#include "audioeditor/transport/AudioSystem.h"

#include <SDL.h>

#include <cstring>

namespace audioeditor {

AudioSystem::AudioSystem() = default;

void AudioSystem::start() const
{
    if (m_asked)
        return;
    m_asked = true;
    // SDL must not take over SIGINT and SIGTERM: the editor ends on them as any program does
    // (SDL would turn them into quit events nobody reads). At default priority, so
    // SDL_NO_SIGNAL_HANDLERS in the environment still decides.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    m_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_started) {
        m_error = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kNoDeviceText), QString::fromUtf8(SDL_GetError()));
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
        m_error = QString::fromLatin1(kNoDeviceText);
        return;
    }
    m_driver = QString::fromLatin1(driver);
    m_available = true;
}

bool AudioSystem::soundServerHearsDevices() const
{
    start();
    // SDL's own clients of the server, and ALSA, whose default device goes through the server
    // wherever one runs. JACK, OSS and the file-backed drivers bypass it.
    return m_available
        && (m_driver == QLatin1String("pulseaudio") || m_driver == QLatin1String("pipewire")
            || m_driver == QLatin1String("alsa"));
}

AudioSystem::~AudioSystem()
{
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::available() const
{
    start();
    return m_available;
}

const QString& AudioSystem::error() const
{
    start();
    return m_error;
}

QStringList AudioSystem::deviceNames(bool capture) const
{
    start();
    QStringList names;
    if (!m_available)
        return names;
    const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0);
        names << QString::fromUtf8(name != nullptr ? name : "");
    }
    return names;
}

} // namespace audioeditor
