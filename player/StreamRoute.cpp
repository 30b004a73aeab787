/*
 * Wraps one library stream channel and tracks the byte range of the file being heard.
 * queueFollowing records the join byte and sets a position sync there, and passJoin moves the part
 * start to that byte once the heard position reaches it. length, position and seek all measure
 * from the part start. release frees the channel and resets the route to one unjoined part.
 */
#include "player/StreamRoute.h"

#include <QFile>

#include <algorithm>

std::unique_ptr<StreamRoute> StreamRoute::open(const BassCalls& bass, const QString& path)
{
    QByteArray file = QFile::encodeName(path);
    const std::uint32_t channel = bass.BASS_StreamCreateFile(0, file.data(), 0, 0, 0);
    // A zero handle means the library could not open the file, and then no route is made.
    return channel ? std::unique_ptr<StreamRoute>(new StreamRoute(bass, channel)) : nullptr;
}

void StreamRoute::start(Done done)
{
    // The play call's result goes straight to `done`, before start returns.
    done(m_bass.BASS_StreamPlay(m_channel, 0, 0));
}

void StreamRoute::setEndNotice(SYNCPROC* proc, void* user)
{
    m_bass.BASS_ChannelSetSync(m_channel, BASS_SYNC_END, 0, proc, user);
}

void StreamRoute::seek(std::uint32_t ms)
{
    // Within the heard file; its end is the join, where the queued file begins.
    const std::int64_t target = m_partStart + bytesOfMs(ms);
    // With a join queued, a seek past it stops at the join byte and so never lands in the queued
    // file.
    m_bass.BASS_ChannelSetPosition(m_channel, m_joinAt >= 0 ? std::min(target, m_joinAt) : target);
}

void StreamRoute::release()
{
    m_bass.BASS_StreamFree(m_channel);
    m_channel = 0;
    m_partStart = 0;
    m_joinAt = -1;
}

std::int64_t StreamRoute::partEnd() const
{
    return m_joinAt >= 0 ? m_joinAt : m_bass.BASS_StreamGetLength(m_channel);
}

std::uint32_t StreamRoute::length()
{
    const std::int64_t end = partEnd();
    // A negative end (the library could not give a length) reads as zero.
    return end < 0 ? 0 : msOfBytes(end - m_partStart);
}

std::uint32_t StreamRoute::position(bool)
{
    const std::int64_t heard = m_bass.BASS_ChannelGetPosition(m_channel);
    const std::int64_t end = partEnd();
    const std::int64_t within = heard - m_partStart;
    // The position is capped at the part's end, so it stays within the heard file until passJoin
    // moves on.
    return msOfBytes(end >= m_partStart ? std::min(within, end - m_partStart) : within);
}

bool StreamRoute::queueFollowing(const QString& path, SYNCPROC* proc, void* user)
{
    // Only one join may wait at a time, and a released route takes none.
    if (m_channel == 0 || m_joinAt >= 0)
        return false;
    const QByteArray file = QFile::encodeName(path);
    const std::int64_t at = m_bass.BASS_StreamQueueFile(m_channel, file.constData());
    // A negative answer is a refusal, and nothing is recorded.
    if (at < 0)
        return false;
    m_joinAt = at;
    m_bass.BASS_ChannelSetSync(m_channel, BASS_SYNC_POS, std::uint64_t(at), proc, user);
    return true;
}

bool StreamRoute::passJoin()
{
    // Nothing changes while no join is queued or the heard position is still before it.
    if (m_joinAt < 0 || m_bass.BASS_ChannelGetPosition(m_channel) < m_joinAt)
        return false;
    m_partStart = m_joinAt;
    m_joinAt = -1;
    return true;
}
