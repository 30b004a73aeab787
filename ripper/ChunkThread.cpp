// Design note
// - Two threads: the feeder (the thread that reads the disc) and the thread this object
//   starts. They share a ring of chunks without a lock: the feeder alone writes a slot and then
//   m_fed; the thread alone reads the slots m_fed has published, consumes each (or drops it
//   once the stream has failed), lets go of it (empties the slot) and then advances
//   m_consumed, after which the feeder may fill the slot again. m_fedBytes and m_consumedBytes,
//   each written by one side, tell both what waits.
// - The ring holds the reader's own buffers (AudioChunk::keep), not copies: the reader never
//   writes a buffer while anyone holds it (ChunkPool), and the buffer returns to the reader's
//   pool when the thread drops it. Chunks without `keep` are copied into pieces of the
//   feeder's own pool.
// - The consumer is swapped, and the failure flag cleared, only while the ring is drained
//   (begin() finishes the stream before: the feeder saw m_consumed reach m_fed), and the thread
//   reads them only for a chunk published after that, so it never runs a consumer that has
//   gone nor fails a stream for the one before.
// - Sleeping: a side with nothing to do may first look again for up to SPIN (the thread, while
//   chunks come that quickly; the feeder always), then sleeps
//   on its bell, an atomic counter it waits on. Before it sleeps it says so (m_threadAsleep /
//   m_feederAsleep, and what the feeder waits for) and looks once more; the other side, after
//   publishing its progress, rings the bell only if it sees the flag and, for the feeder, what
//   it waits for has come. Flags, progress and the looks are sequentially consistent, so either
//   the sleeper sees the progress or the other side sees the flag: no wake is lost, and a
//   reader waiting for room is woken once, when half the queue is free, not at every chunk.
// - Nothing waits on anything but these two bells, and each side's wait ends with the other's
//   progress or with the end (m_ending, rung by the destructor), so a stop or a failure of the
//   reading (which simply feeds no more and calls finish()) cannot leave either side waiting.
//   The destructor joins the thread; the slots still full release their buffers as the object
//   goes.

#include "ripper/ChunkThread.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ripper {

namespace {

using Clock = std::chrono::steady_clock;

// A short breath in a loop that waits for another core.
void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Looks at `ready` until it holds or `budget` has passed; true if it holds.
template <class Ready> bool spinFor(Ready ready, Clock::duration budget)
{
    if (budget <= Clock::duration::zero())
        return ready();
    const Clock::time_point until = Clock::now() + budget;
    for (;;) {
        for (int n = 0; n < 16; ++n) {
            if (ready())
                return true;
            relax();
        }
        if (Clock::now() >= until)
            return ready();
    }
}

// Sleeps on `bell` until `ready` holds, saying so in `asleep` first (see the design note).
template <class Ready> void sleepUntil(std::atomic<std::uint32_t>& bell, std::atomic<bool>& asleep, Ready ready)
{
    while (!ready()) {
        const std::uint32_t rung = bell.load();
        asleep.store(true);
        if (!ready())
            bell.wait(rung);
        asleep.store(false);
    }
}

void ring(std::atomic<std::uint32_t>& bell)
{
    bell.fetch_add(1);
    bell.notify_one();
}

} // namespace

ChunkThread::ChunkThread(std::size_t maxQueuedBytes)
    : m_maxQueuedBytes(std::max<std::size_t>(maxQueuedBytes, 1))
    , m_thread([this] { run(); })
{
}

ChunkThread::~ChunkThread()
{
    m_ending.store(true);
    ring(m_threadBell);
    m_thread.join();
}

void ChunkThread::begin(Consumer consumer)
{
    finish();
    m_consumer = std::move(consumer);
    m_failed.store(false);
}

bool ChunkThread::feed(const AudioChunk& chunk)
{
    if (!chunk.keep)
        return feed(chunk.data, chunk.bytes);
    if (chunk.bytes > 0) {
        // What was copied before comes first.
        handOverFilling();
        queue(chunk);
    }
    return !failed();
}

bool ChunkThread::feed(const std::uint8_t* data, std::size_t bytes)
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
    return !failed();
}

bool ChunkThread::failed() const
{
    return m_failed.load(std::memory_order_relaxed);
}

void ChunkThread::handOverFilling()
{
    if (!m_filling)
        return;
    const std::uint8_t* data = m_filling.get();
    queue({data, m_filled, std::move(m_filling)});
    m_filling.reset();
    m_filled = 0;
}

bool ChunkThread::feederMayGo(FeederWait wait) const
{
    const std::uint32_t waiting = m_fed.load() - m_consumed.load();
    if (wait == FeederWait::Drained)
        return waiting == 0;
    const std::uint64_t bytes = m_fedBytes.load() - m_consumedBytes.load();
    return waiting <= RING_SLOTS / 2 && bytes <= m_maxQueuedBytes / 2;
}

void ChunkThread::feederWait(FeederWait wait)
{
    // The end of a stream, or half the queue written, is mostly a few dozen microseconds away
    // (the writer takes a MiB of an image in a third of a millisecond): a sleep and a wake
    // would cost more. A slow consumer still gets a sleeping reader, woken once.
    if (spinFor([&] { return feederMayGo(wait); }, SPIN))
        return;
    m_feederWaits.store(wait);
    sleepUntil(m_feederBell, m_feederAsleep, [&] { return feederMayGo(wait); });
}

void ChunkThread::queue(AudioChunk chunk)
{
    const std::uint32_t fed = m_fed.load(std::memory_order_relaxed);
    const std::uint64_t fedBytes = m_fedBytes.load(std::memory_order_relaxed);
    const bool full = fed - m_consumed.load() >= RING_SLOTS
                      || fedBytes - m_consumedBytes.load() + chunk.bytes > m_maxQueuedBytes;
    // A chunk larger than the whole queue still goes, alone.
    if (full && fed != m_consumed.load())
        feederWait(FeederWait::Room);
    m_fedBytes.store(fedBytes + chunk.bytes, std::memory_order_relaxed);
    m_ring[fed % RING_SLOTS] = std::move(chunk);
    m_fed.store(fed + 1);
    if (m_threadAsleep.load())
        ring(m_threadBell);
}

bool ChunkThread::finish()
{
    handOverFilling();
    feederWait(FeederWait::Drained);
    return !failed();
}

void ChunkThread::run()
{
    std::uint32_t next = 0;
    std::uint64_t bytesDone = 0;
    // How long the feeder took for its last chunk: worth spinning for only when that was short.
    Clock::duration lastGap = Clock::duration::max();
    Clock::time_point lastArrival = Clock::now();
    const auto ready = [&] { return m_fed.load() != next || m_ending.load(); };
    for (;;) {
        if (!ready() && !spinFor(ready, lastGap < SPIN ? Clock::duration(SPIN) : Clock::duration::zero()))
            sleepUntil(m_threadBell, m_threadAsleep, ready);
        if (m_ending.load())
            return;
        const Clock::time_point now = Clock::now();
        lastGap = now - lastArrival;
        lastArrival = now;
        // Everything published so far, then a look for more.
        const std::uint32_t fed = m_fed.load();
        for (; next != fed && !m_ending.load(std::memory_order_relaxed); ++next) {
            AudioChunk& slot = m_ring[next % RING_SLOTS];
            if (m_consumer && !m_failed.load(std::memory_order_relaxed) && !m_consumer(slot.data, slot.bytes))
                m_failed.store(true, std::memory_order_relaxed);
            bytesDone += slot.bytes;
            slot = AudioChunk{}; // the buffer back to its reader
            m_consumedBytes.store(bytesDone);
            m_consumed.store(next + 1);
            if (m_feederAsleep.load() && feederMayGo(m_feederWaits.load()))
                ring(m_feederBell);
        }
    }
}

} // namespace ripper
