// Design note
// - Two threads: the feeder (the thread that reads the disc) and the sums thread this object
//   starts. One lock (m_lock) guards the queue, its byte count, the flags and the consumer; the
//   consumer runs outside it. The chunk buffers' pools have locks of their own, taken alone
//   (a buffer released under m_lock takes only its pool's lock, which never waits for m_lock).
// - The queue holds the reader's own buffers (AudioChunk::keep), not copies: the reader never
//   writes a buffer while anyone holds it (ChunkPool), so the sums thread reads the very bytes
//   the writer wrote to the file, and the buffer returns to the reader's pool when the sums
//   thread drops it. Chunks without `keep` are copied into pieces of the feeder's own pool.
// - The consumer is swapped only while the queue is empty and the sums thread holds no chunk
//   (begin() finishes the stream before), so the sums thread never runs a consumer that has
//   gone. Stale chunks cannot exist: a stream ends only once all of its chunks are consumed.
// - The feeder takes the lock once a chunk: to queue it, waiting while MAX_QUEUED_BYTES wait
//   (bounded memory), and in finish() until the sums thread has consumed everything. It wakes
//   the sums thread only once WAKE_BYTES wait (or to drain at finish()), so a sums thread that
//   is faster than the reading sleeps for several chunks instead of being woken for each. The
//   sums thread blocks only for work, and then sums everything queued before it sleeps again.
// - Nothing waits on anything but these two conditions, and each side's wait is ended by the
//   other's progress or by the end, so a stop or a failure of the reading (which simply feeds
//   no more and calls finish()) cannot leave either side waiting; the destructor drops the
//   queue, releasing every buffer still held.

#include "ripper/AudioSumsThread.h"

#include <algorithm>
#include <cstring>

namespace ripper {

AudioSumsThread::AudioSumsThread()
    : m_thread([this] { run(); })
{
}

AudioSumsThread::~AudioSumsThread()
{
    std::deque<AudioChunk> dropped;
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
        dropped.swap(m_queue);
        m_queuedBytes = 0;
    }
    m_work.notify_all();
    m_thread.join();
}

void AudioSumsThread::begin(Consumer consumer)
{
    finish();
    std::lock_guard guard(m_lock);
    m_consumer = std::move(consumer);
}

void AudioSumsThread::feed(const AudioChunk& chunk)
{
    if (!chunk.keep) {
        feed(chunk.data, chunk.bytes);
        return;
    }
    if (chunk.bytes == 0)
        return;
    // What was copied before comes first.
    handOverFilling();
    queue(chunk);
}

void AudioSumsThread::feed(const std::uint8_t* data, std::size_t bytes)
{
    while (bytes > 0) {
        if (!m_filling) {
            m_filling = m_pieces.take();
            m_filled = 0;
        }
        const std::size_t take = std::min(bytes, PIECE_BYTES - m_filled);
        std::memcpy(m_filling.get() + m_filled, data, take);
        m_filled += take;
        data += take;
        bytes -= take;
        if (m_filled == PIECE_BYTES)
            handOverFilling();
    }
}

void AudioSumsThread::handOverFilling()
{
    if (!m_filling)
        return;
    const std::uint8_t* data = m_filling.get();
    queue({data, m_filled, std::move(m_filling)});
    m_filling.reset();
    m_filled = 0;
}

void AudioSumsThread::queue(AudioChunk chunk)
{
    std::unique_lock guard(m_lock);
    m_room.wait(guard, [&] { return m_queuedBytes < MAX_QUEUED_BYTES; });
    m_queuedBytes += chunk.bytes;
    m_queue.push_back(std::move(chunk));
    const bool wake = m_queuedBytes >= WAKE_BYTES;
    guard.unlock();
    if (wake)
        m_work.notify_one();
}

void AudioSumsThread::finish()
{
    handOverFilling();
    std::unique_lock guard(m_lock);
    m_draining = true;
    m_work.notify_one();
    m_room.wait(guard, [&] { return m_queue.empty() && !m_busy; });
    m_draining = false;
}

void AudioSumsThread::run()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_work.wait(guard, [&] {
            return m_ending || (!m_queue.empty() && (m_draining || m_queuedBytes >= WAKE_BYTES));
        });
        if (m_ending)
            return;
        while (!m_queue.empty() && !m_ending) {
            AudioChunk chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= chunk.bytes;
            m_busy = true;
            const Consumer& consume = m_consumer;
            guard.unlock();
            if (consume)
                consume(chunk.data, chunk.bytes);
            chunk.keep.reset(); // back to its reader, outside the lock
            guard.lock();
            m_busy = false;
            m_room.notify_all();
        }
    }
}

} // namespace ripper
