// Design note
// - Two threads: the feeder (the thread that reads the disc) and the sums thread this object
//   starts. One lock (m_lock) guards the queue, the spare buffers, the counters and the
//   consumer; it is the only lock, and the consumer runs outside it.
// - The consumer is swapped only while the queue is empty and the sums thread holds no piece
//   (begin() finishes the stream before), so the sums thread never runs a consumer that has
//   gone. Stale pieces cannot exist: a stream ends only once all of its pieces are consumed.
// - The feeder fills a piece of its own without the lock and takes the lock once a piece: to
//   queue it, waiting while MAX_QUEUED_PIECES wait (bounded memory), and in finish() until the
//   sums thread has consumed everything. The sums thread blocks only for work.

#include "ripper/AudioSumsThread.h"

#include <algorithm>

namespace ripper {

AudioSumsThread::AudioSumsThread()
    : m_thread([this] { run(); })
{
}

AudioSumsThread::~AudioSumsThread()
{
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
        m_queue.clear();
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

void AudioSumsThread::feed(const std::uint8_t* data, std::size_t bytes)
{
    while (bytes > 0) {
        if (m_filling.capacity() < PIECE_BYTES)
            m_filling.reserve(PIECE_BYTES);
        const std::size_t take = std::min(bytes, PIECE_BYTES - m_filling.size());
        m_filling.insert(m_filling.end(), data, data + take);
        data += take;
        bytes -= take;
        if (m_filling.size() == PIECE_BYTES)
            handOver();
    }
}

void AudioSumsThread::handOver()
{
    std::unique_lock guard(m_lock);
    m_room.wait(guard, [&] { return m_queue.size() < MAX_QUEUED_PIECES; });
    m_queue.push_back(std::move(m_filling));
    m_filling.clear();
    if (!m_spare.empty()) {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    }
    guard.unlock();
    m_work.notify_one();
}

void AudioSumsThread::finish()
{
    if (!m_filling.empty())
        handOver();
    std::unique_lock guard(m_lock);
    m_room.wait(guard, [&] { return m_queue.empty() && !m_busy; });
}

void AudioSumsThread::run()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_work.wait(guard, [&] { return !m_queue.empty() || m_ending; });
        if (m_ending)
            return;
        std::vector<std::uint8_t> piece = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        const Consumer& consume = m_consumer;
        guard.unlock();
        if (consume)
            consume(piece.data(), piece.size());
        guard.lock();
        m_busy = false;
        piece.clear();
        m_spare.push_back(std::move(piece));
        m_room.notify_all();
    }
}

} // namespace ripper
