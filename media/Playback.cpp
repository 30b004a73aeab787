/*
 * Holds one mixer at the fixed output rate, at most one decoder channel in it, and an output
 * device opened only on play. load registers an end sync that calls back into this object and adds
 * the channel to the mixer. pause leaves the device open but paused; stop, release, unload and the
 * destructor close it.
 */
#include "media/Playback.h"

namespace media {

namespace {
constexpr unsigned kOutputRate = 44100;
// Small enough that Stop is heard at once, large enough that the mixing thread wakes rarely.
constexpr float kDeviceBufferSeconds = 0.05f;
}

Playback::Playback(std::function<void()> onEnd) : m_onEnd(std::move(onEnd)), m_mixer(kOutputRate) {}

Playback::~Playback() { unload(); }

void Playback::load(std::unique_ptr<sound::Decoder> decoder)
{
    // Dropping the earlier channel first keeps the mixer at one channel.
    unload();
    const std::uint32_t handle = m_mixer.newHandle();
    m_channel = std::make_shared<sound::Channel>(handle, sound::ChannelKind::Stream, std::move(decoder), 0,
                                                 kOutputRate);
    // `this` is the sync's user data, so the callback reaches this object.
    m_channel->addSync(m_mixer.newHandle(), BASS_SYNC_END, 0, &Playback::endReached, this);
    m_mixer.add(m_channel);
}

void Playback::unload()
{
    // The device closes before the channel leaves the mixer, so no render touches a channel being
    // removed.
    m_output.close();
    if (m_channel) {
        m_mixer.remove(m_channel->handle());
        m_channel.reset();
    }
}

void Playback::endReached(std::uint32_t, std::uint32_t, std::uint32_t, void* user)
{
    auto* self = static_cast<Playback*>(user);
    if (self->m_onEnd)
        self->m_onEnd();
}

bool Playback::play()
{
    if (!m_channel)
        return false;
    // The device opens on the first play after load, stop or release; a later play reuses it.
    if (!m_output.isOpen() && !m_output.open(m_mixer, kDeviceBufferSeconds)) {
        m_error = m_output.error();
        return false;
    }
    m_channel->play(false);
    m_output.start();
    return true;
}

bool Playback::pause()
{
    int error = 0;
    if (!m_channel || !m_channel->pause(error))
        return false;
    // The channel keeps its place; the device stops asking so an idle pause costs nothing.
    m_output.pause();
    return true;
}

bool Playback::resume()
{
    int error = 0;
    if (!m_channel || !m_output.isOpen() || !m_channel->resume(error))
        return false;
    m_output.start();
    return true;
}

void Playback::stop()
{
    if (m_channel)
        m_channel->stop();
    m_output.close();
}

void Playback::release()
{
    // Only a channel that stopped by itself gives the device back; a paused or playing one keeps
    // it.
    if (m_channel && m_channel->activity() == BASS_ACTIVE_STOPPED)
        m_output.close();
}

bool Playback::playing() const { return m_channel && m_channel->activity() == BASS_ACTIVE_PLAYING; }

bool Playback::paused() const { return m_channel && m_channel->activity() == BASS_ACTIVE_PAUSED; }

} // namespace media
