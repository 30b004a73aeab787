/*
 * Drives one WMA stream through the add-on's calls and converts the library's byte positions to
 * and from milliseconds for seeking, length and position.
 */
#include "player/WmaRoute.h"

#include <QFile>

std::unique_ptr<WmaRoute> WmaRoute::open(const BassCalls& bass, const BassWmaCalls& wma, const QString& path)
{
    QByteArray file = QFile::encodeName(path);
    const std::uint32_t channel = wma.BASS_WMA_StreamCreateFile(0, file.data(), 0, 0, 0);
    // A channel of 0 means the add-on could not open the file, so no route is made.
    return channel ? std::unique_ptr<WmaRoute>(new WmaRoute(bass, wma, channel)) : nullptr;
}

void WmaRoute::start(Done done)
{
    // done is called at once with the add-on's play result.
    done(m_wma.BASS_WMA_StreamPlay(m_channel, 0, 0));
}

void WmaRoute::setEndNotice(SYNCPROC* proc, void* user)
{
    m_wma.BASS_WMA_ChannelSetSync(m_channel, BASS_SYNC_END, 0, proc, user);
}

void WmaRoute::seek(std::uint32_t ms)
{
    m_wma.BASS_WMA_ChannelSetPosition(m_channel, bytesOfMs(ms));
}

void WmaRoute::release()
{
    m_wma.BASS_WMA_StreamFree(m_channel);
    // The channel is set to zero once the stream is freed.
    m_channel = 0;
}

std::uint32_t WmaRoute::length()
{
    return msOfBytes(m_wma.BASS_WMA_StreamGetLength(m_channel));
}

std::uint32_t WmaRoute::position(bool)
{
    return msOfBytes(m_wma.BASS_WMA_ChannelGetPosition(m_channel));
}
