#pragma once

// ChunkThread: a thread of its own that takes a stream of audio chunks, in order, to a
// consumer, while the thread that reads the disc goes on reading. The rip writes its WAV files
// through one: the reading thread reads a chunk (and checksums it while it is in its cache),
// and the writing (the kernel's copy into the file, the larger part of ripping an image) runs
// on the other core.
//
// - feed(chunk) with a chunk that can be kept (AudioChunk::keep: the reader's own buffer, never
//   written again while held) queues the chunk itself: the reading thread copies nothing, and
//   the buffer goes back to its reader once the consumer is done with it. feed(data, bytes),
//   and a chunk without `keep`, copy the bytes into a piece of PIECE_BYTES that is queued once
//   full (or at finish()).
// - At most `maxQueuedBytes` (and RING_SLOTS chunks) wait; a reader that runs that far ahead
//   waits until half of it has gone. Handing a chunk over takes no lock and, while the thread
//   is awake, no call into the system: the reader only wakes it when it sleeps.
// - The consumer returns false when it cannot take a chunk (a write failed): the rest of the
//   stream is then let go of unconsumed, feed() and finish() return false, and the reader
//   stops. begin() starts a stream with its consumer; finish() returns once everything fed
//   since has been consumed (or dropped) and let go of, so the consumer's results can be read
//   on the feeding thread after it.
// - The thread, finding nothing to do, looks again for up to SPIN before it sleeps, but only
//   while chunks have lately come that quickly; the feeder, waiting for room or for the end of
//   a stream, looks for up to SPIN before it sleeps. Reading an image the threads meet every
//   few dozen microseconds and pay for no sleep and wake; reading a drive, the thread sleeps
//   between reads.
// - One thread feeds; begin(), feed() and finish() come from it only. Destroying the object
//   drops what is still queued (releasing every kept chunk) and joins the thread.
//
//   ripper::ChunkThread writer;
//   writer.begin([fd](const std::uint8_t* data, std::size_t bytes) { return writeAll(fd, data, bytes); });
//   ... if (!writer.feed(chunk)) stop reading ...
//   const bool written = writer.finish();

#include "ripper/ChunkPool.h"
#include "ripper/TrackAudioRead.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace ripper {

class ChunkThread {
public:
    using Consumer = std::function<bool(const std::uint8_t* data, std::size_t bytes)>;
    // Copied bytes go in pieces of a second and a half of CD audio; sixteen pieces' worth
    // (4 MiB, about 24 seconds of sound) wait at most by default.
    static constexpr std::size_t PIECE_BYTES = std::size_t(256) << 10;
    static constexpr std::size_t MAX_QUEUED_BYTES = 16 * PIECE_BYTES;
    // Chunks queued at most, however small (a power of two).
    static constexpr std::uint32_t RING_SLOTS = 256;
    static constexpr std::chrono::microseconds SPIN{200};

    explicit ChunkThread(std::size_t maxQueuedBytes = MAX_QUEUED_BYTES);
    ~ChunkThread();
    ChunkThread(const ChunkThread&) = delete;
    ChunkThread& operator=(const ChunkThread&) = delete;

    // Waits for the stream before (finish()), then sends what follows to `consumer`.
    void begin(Consumer consumer);
    // False once the consumer has refused a chunk of this stream.
    bool feed(const AudioChunk& chunk);
    bool feed(const std::uint8_t* data, std::size_t bytes);
    // True when the consumer took every chunk of the stream.
    bool finish();
    bool failed() const;

private:
    // What the feeder waits for: room (at most half the queue full) or the end of the stream.
    enum class FeederWait : std::uint8_t { Room, Drained };

    void run();
    // Queues `chunk`, waiting for room.
    void queue(AudioChunk chunk);
    // Queues the piece being filled, if it holds anything.
    void handOverFilling();
    // Whether what the feeder waits for has come.
    bool feederMayGo(FeederWait wait) const;
    void feederWait(FeederWait wait);

    const std::size_t m_maxQueuedBytes;
    // The ring: slot n % RING_SLOTS holds the n-th chunk fed until the thread lets go of it.
    std::array<AudioChunk, RING_SLOTS> m_ring;
    // Written by the feeder only: chunks fed (and published) so far, and their bytes.
    alignas(64) std::atomic<std::uint32_t> m_fed{0};
    std::atomic<std::uint64_t> m_fedBytes{0};
    std::atomic<bool> m_ending{false};
    // Bumped by the feeder to wake a sleeping thread.
    std::atomic<std::uint32_t> m_threadBell{0};
    // Written by the thread only: chunks consumed (or dropped) and let go of, and their bytes;
    // whether the stream's consumer refused a chunk (cleared by begin() while drained).
    alignas(64) std::atomic<std::uint32_t> m_consumed{0};
    std::atomic<std::uint64_t> m_consumedBytes{0};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_threadAsleep{false};
    // Bumped by the thread to wake a sleeping feeder.
    alignas(64) std::atomic<std::uint32_t> m_feederBell{0};
    std::atomic<bool> m_feederAsleep{false};
    std::atomic<FeederWait> m_feederWaits{FeederWait::Room};
    // Set by begin() only while the ring is drained: the thread reads it for chunks fed after.
    Consumer m_consumer;
    // The feeder's own: the pieces copied bytes go into, and the one being filled.
    ChunkPool m_pieces{PIECE_BYTES};
    std::shared_ptr<std::uint8_t> m_filling;
    std::size_t m_filled = 0;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace ripper
