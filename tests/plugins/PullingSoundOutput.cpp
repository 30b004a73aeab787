/*
 * Keeps handles mapped to shared Stream records, all guarded by one mutex and one condition
 * variable that each state change notifies. streamCreate registers a record and starts its puller
 * thread, which sleeps on the condition until streamPlay sets the state to playing, then calls the
 * reader outside the lock and appends the bytes to the stream's current segment. Stop, pause and
 * resume only change the state under the lock; after each read the puller looks at the state to
 * decide whether to keep the bytes. streamFree removes the record, wakes and joins the puller, and
 * the destructor frees whatever remains the same way.
 */
#include "PullingSoundOutput.h"

PullingSoundOutput::~PullingSoundOutput()
{
    // Handles are gathered first and freed after the lock is released, because streamFree takes
    // m_lock itself and joins a puller that needs the lock to exit.
    std::vector<std::uint32_t> handles;
    {
        std::lock_guard lock(m_lock);
        for (const auto& entry : m_streams)
            handles.push_back(entry.first);
    }
    for (const std::uint32_t handle : handles)
        streamFree(handle);
}

std::uint32_t PullingSoundOutput::streamCreate(std::uint32_t sampleRate, std::uint32_t flags, StreamReader reader,
                                               void* user)
{
    auto stream = std::make_shared<Stream>();
    stream->reader = reader;
    stream->user = user;
    std::lock_guard lock(m_lock);
    // Handles start at 1 and only grow, so none is reused and 0 never names a stream; calls with
    // an unknown handle answer false, -1 or stopped.
    const std::uint32_t handle = m_next++;
    m_streams[handle] = stream;
    m_last = handle;
    // The kept segments belong to the newest stream only; creating a stream drops what the
    // previous one recorded.
    m_lastSegments.clear();
    m_created.push_back({sampleRate, flags});
    // The record is in the map and starts stopped before its thread runs, and the puller blocks on
    // m_lock until this call returns, then waits for streamPlay.
    stream->puller = std::thread(&PullingSoundOutput::pull, this, stream, handle);
    return handle;
}

void PullingSoundOutput::pull(std::shared_ptr<Stream> stream, std::uint32_t handle)
{
    // One buffer of m_request bytes is reused for every read.
    QByteArray buffer(static_cast<qsizetype>(m_request), '\0');
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return stream->freed || stream->state == ActivityPlaying; });
        if (stream->freed)
            return;
        // `reading` lets channelStop know a reader call is in flight; the lock is dropped so other
        // calls are not held up for the length of a read.
        stream->reading = true;
        lock.unlock();
        const std::uint32_t n = stream->reader(handle, buffer.data(), m_request, stream->user);
        lock.lock();
        stream->reading = false;
        m_changed.notify_all();
        // The bytes of a read that ended after a stop are dropped and the position does not
        // advance.
        if (stream->state == ActivityStopped)
            continue;  // stopped meanwhile: a device drops what it had not played
        // The append is clamped to m_request so a reader reporting more than was asked cannot make
        // it read past the buffer.
        stream->segments.back().append(buffer.constData(), static_cast<qsizetype>(std::min(n, m_request)));
        stream->position += n;
        // The snapshot is copied after every read so it outlives the stream's record once it is
        // freed.
        if (handle == m_last)
            m_lastSegments = stream->segments;
        // A short read is taken as the end: with 4410 bytes asked and 1000 returned, the 1000 are
        // kept and the stream stops, so the next streamPlay opens a new segment at position 0.
        if (n < m_request && stream->state == ActivityPlaying)
            stream->state = ActivityStopped;
    }
}

bool PullingSoundOutput::streamPlay(std::uint32_t handle, bool flush, std::uint32_t)
{
    std::lock_guard lock(m_lock);
    const auto found = m_streams.find(handle);
    if (found == m_streams.end())
        return false;
    Stream& stream = *found->second;
    // From paused without flush, playing goes on in the same segment and position; from stopped,
    // or with flush, a new segment begins at 0.
    if (stream.state == ActivityStopped || flush) {
        stream.position = 0;
        stream.segments.emplace_back();
    }
    stream.state = ActivityPlaying;
    m_changed.notify_all();
    return true;
}

bool PullingSoundOutput::streamFree(std::uint32_t handle)
{
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_streams.find(handle);
        if (found == m_streams.end())
            return false;
        stream = found->second;
        m_streams.erase(found);
        // `freed` wakes the puller out of its wait for good, and the stopped state drops a read
        // that is still under way.
        stream->freed = true;
        stream->state = ActivityStopped;
        m_changed.notify_all();
    }
    // Joined after the lock is released, since the puller needs m_lock to see `freed`; the local
    // shared_ptr keeps the record alive after its map entry is erased.
    stream->puller.join();
    return true;
}

bool PullingSoundOutput::channelStop(std::uint32_t handle)
{
    std::unique_lock lock(m_lock);
    const auto found = m_streams.find(handle);
    if (found == m_streams.end())
        return false;
    Stream& stream = *found->second;
    stream.state = ActivityStopped;
    stream.position = 0;
    // The wait releases the lock so an in-flight read can finish; when channelStop returns, the
    // puller has seen the stopped state and dropped that read.
    m_changed.wait(lock, [&] { return !stream.reading; });
    return true;
}

bool PullingSoundOutput::channelPause(std::uint32_t handle)
{
    std::unique_lock lock(m_lock);
    const auto found = m_streams.find(handle);
    // Only a playing stream pauses; there is no wait for a read under way, and the puller drops
    // bytes only when stopped.
    if (found == m_streams.end() || found->second->state != ActivityPlaying)
        return false;
    // A read under way when pausing is kept: it plays on resume.
    found->second->state = ActivityPaused;
    return true;
}

bool PullingSoundOutput::channelResume(std::uint32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto found = m_streams.find(handle);
    // Only a paused stream resumes; a stopped one needs streamPlay.
    if (found == m_streams.end() || found->second->state != ActivityPaused)
        return false;
    found->second->state = ActivityPlaying;
    m_changed.notify_all();
    return true;
}

std::uint32_t PullingSoundOutput::channelIsActive(std::uint32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto found = m_streams.find(handle);
    // A freed or unknown handle reports stopped.
    return found == m_streams.end() ? ActivityStopped : found->second->state;
}

std::int64_t PullingSoundOutput::channelGetPosition(std::uint32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto found = m_streams.find(handle);
    // Bytes delivered since the last start from stopped, flush or stop; -1 for an unknown handle.
    return found == m_streams.end() ? -1 : found->second->position;
}

bool PullingSoundOutput::setGlobalVolumes(int, int, int stream)
{
    // Only the stream volume is kept, in an atomic, so lastVolume() reads it without the lock.
    m_volume = stream;
    return true;
}

bool PullingSoundOutput::channelSetAttributes(std::uint32_t, int, int, int pan)
{
    // Only the pan is kept, and the last call wins whatever the handle.
    m_pan = pan;
    return true;
}

std::vector<PullingSoundOutput::Created> PullingSoundOutput::created() const
{
    std::lock_guard lock(m_lock);
    return m_created;
}

std::vector<QByteArray> PullingSoundOutput::segments() const
{
    std::lock_guard lock(m_lock);
    return m_lastSegments;
}

QByteArray PullingSoundOutput::allPlayed() const
{
    QByteArray all;
    // segments() copies under the lock, so the concatenation runs on a snapshot.
    for (const QByteArray& segment : segments())
        all += segment;
    return all;
}
