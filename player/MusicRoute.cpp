/*
 * Loads a tracker file as one music channel of the library and plays it through that channel; open
 * makes a route only for a channel that loaded, and release frees it and zeroes the handle.
 */
#include "player/MusicRoute.h"

#include <QFile>

std::unique_ptr<MusicRoute> MusicRoute::open(const BassCalls& bass, const QString& path)
{
    QByteArray file = QFile::encodeName(path);
    const std::uint32_t channel = bass.BASS_MusicLoad(0, file.data(), 0, 0, 0);
    // A zero handle means the load failed, so the caller gets nullptr instead of a route.
    return channel ? std::unique_ptr<MusicRoute>(new MusicRoute(bass, channel)) : nullptr;
}

void MusicRoute::start(Done done)
{
    done(m_bass.BASS_MusicPlay(m_channel));
}

void MusicRoute::setEndNotice(SYNCPROC* proc, void* user)
{
    m_bass.BASS_ChannelSetSync(m_channel, BASS_SYNC_END, 0, proc, user);
}

void MusicRoute::release()
{
    m_bass.BASS_MusicFree(m_channel);
    m_channel = 0;
}

std::uint32_t MusicRoute::length()
{
    return msOfBytes(m_bass.BASS_MusicGetLength(m_channel, 1));
}

// The ready flag is unused: before and after a start the position is read from the channel the
// same way.
std::uint32_t MusicRoute::position(bool)
{
    return msOfBytes(m_bass.BASS_ChannelGetPosition(m_channel));
}
