/*
 * Holds the process-wide mixer and output device behind one mutex. init() builds and opens them,
 * the transport calls act on the device, and free() takes both out before closing the device and
 * shutting the channels down.
 */
#include "sound/Engine.h"

#include "sound/Bass.h"

#include <algorithm>

namespace sound {

Engine& Engine::instance()
{
    // A function-local static, built on the first call with thread-safe initialisation.
    static Engine engine;
    return engine;
}

int Engine::init(int device, unsigned freq)
{
    // -1 is the default device and 1 the first (and only) one SDL offers by default.
    if (device != -1 && device != 1)
        return BASS_ERROR_DEVICE;
    // The arguments are checked before the lock, so a bad device or rate is reported even while
    // the engine is already initialised.
    if (freq < 8000 || freq > 192000)
        return BASS_ERROR_FREQ;
    std::lock_guard lock(m_lock);
    if (m_mixer)
        return BASS_ERROR_ALREADY;
    auto mixer = std::make_shared<Mixer>(freq);
    auto output = std::make_unique<SdlOutput>();
    // Nothing is stored until the device opens, so a failed init leaves the engine uninitialised
    // and it can be retried.
    if (!output->open(*mixer, m_bufferSeconds))
        return BASS_ERROR_DRIVER;
    m_mixer = std::move(mixer);
    m_output = std::move(output);
    return BASS_OK;
}

void Engine::free()
{
    std::shared_ptr<Mixer> mixer;
    std::unique_ptr<SdlOutput> output;
    {
        std::lock_guard lock(m_lock);
        mixer = std::move(m_mixer);
        output = std::move(m_output);
    }
    // The device is closed after the lock is dropped, so other calls do not wait while it stops.
    if (output)
        output->close(); // the last render has returned after this
    if (mixer)
        mixer->removeAll();
}

std::shared_ptr<Mixer> Engine::mixer() const
{
    std::lock_guard lock(m_lock);
    return m_mixer;
}

bool Engine::start()
{
    std::lock_guard lock(m_lock);
    if (!m_output)
        return false;
    m_output->start();
    return true;
}

bool Engine::stop()
{
    std::lock_guard lock(m_lock);
    if (!m_output)
        return false;
    m_output->pause();
    m_mixer->stopAll();
    return true;
}

bool Engine::pause()
{
    std::lock_guard lock(m_lock);
    if (!m_output)
        return false;
    m_output->pause();
    return true;
}

float Engine::setBufferLength(float seconds)
{
    std::lock_guard lock(m_lock);
    // Zero or negative only reads the value; for example, 5 is kept as 2.0 and 0.001 as 0.01.
    if (seconds > 0)
        m_bufferSeconds = std::clamp(seconds, 0.01f, 2.0f);
    return m_bufferSeconds;
}

unsigned Engine::latencyMs() const
{
    std::lock_guard lock(m_lock);
    return m_output ? m_output->latencyMs() : 0;
}

} // namespace sound
