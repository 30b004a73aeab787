#include "player/StreamRoute.h"

#include <QFile>

std::unique_ptr<StreamRoute> StreamRoute::open(const BassCalls& bass, const QString& path)
{
    QByteArray file = QFile::encodeName(path);
    const std::uint32_t channel = bass.BASS_StreamCreateFile(0, file.data(), 0, 0, 0);
    return channel ? std::unique_ptr<StreamRoute>(new StreamRoute(bass, channel)) : nullptr;
}

void StreamRoute::start(Done done)
{
    done(m_bass.BASS_StreamPlay(m_channel, 0, 0));
}

void StreamRoute::setEndNotice(SYNCPROC* proc, void* user)
{
    m_bass.BASS_ChannelSetSync(m_channel, BASS_SYNC_END, 0, proc, user);
}

void StreamRoute::seek(std::uint32_t ms)
{
    m_bass.BASS_ChannelSetPosition(m_channel, bytesOfMs(ms));
}

void StreamRoute::release()
{
    m_bass.BASS_StreamFree(m_channel);
    m_channel = 0;
}

std::uint32_t StreamRoute::length()
{
    return msOfBytes(m_bass.BASS_StreamGetLength(m_channel));
}

std::uint32_t StreamRoute::position(bool)
{
    return msOfBytes(m_bass.BASS_ChannelGetPosition(m_channel));
}
