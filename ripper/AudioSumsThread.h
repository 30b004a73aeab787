#pragma once

// AudioSumsThread: the checksums of a rip (CRC32, AccurateRip sums, test-and-copy windows)
// computed on a thread of their own, beside the reading, so that summing every sample never
// slows the reading and writing of the track: the reader hands each chunk over and goes on.
//
// - feed(chunk) with a chunk that can be kept (AudioChunk::keep: the reader's own buffer, never
//   written again while held) queues the chunk itself: the reading thread copies nothing, and
//   the buffer goes back to its reader once the sums thread has summed it. feed(data, bytes),
//   and a chunk without `keep`, copy the bytes into a piece of PIECE_BYTES that is queued once
//   full (or at finish()).
// - At most MAX_QUEUED_BYTES wait; a reader that runs that far ahead waits for room. The sums
//   thread is woken once WAKE_BYTES are queued (or at finish()), so the threads meet every few
//   chunks rather than at each, and it sums what it finds while it is still in the cache.
// - The sums thread gives the chunks to the consumer of the current stream, in order, exactly
//   as fed. begin() starts a stream with its consumer; finish() returns once everything fed
//   since has been consumed and let go of, so the consumer's results can be read on the
//   feeding thread after it (the queue's lock orders those reads after the sums thread's writes).
// - One thread feeds (the thread that reads the disc); begin(), feed() and finish() come from
//   it only. Destroying the object drops what is still queued (releasing every kept chunk) and
//   joins the thread.
//
//   ripper::AudioSumsThread sums;
//   cdaudio::TrackChecksums track(samples, first, last);
//   sums.begin([&track](const std::uint8_t* data, std::size_t bytes) { track.add(data, bytes); });
//   ... sums.feed(chunk) for every chunk read ...
//   sums.finish();   // now track.crc32() and the rest are complete

#include "ripper/ChunkPool.h"
#include "ripper/TrackAudioRead.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ripper {

class AudioSumsThread {
public:
    using Consumer = std::function<void(const std::uint8_t* data, std::size_t bytes)>;
    // Copied bytes go in pieces of a second and a half of CD audio; sixteen pieces' worth
    // (4 MiB, about 24 seconds of sound) wait at most: the reader never waits for the sums
    // unless they fall behind by that much.
    static constexpr std::size_t PIECE_BYTES = std::size_t(256) << 10;
    static constexpr std::size_t MAX_QUEUED_PIECES = 16;
    static constexpr std::size_t MAX_QUEUED_BYTES = MAX_QUEUED_PIECES * PIECE_BYTES;
    // Half a MiB: a few chunks of the reader's, still in the shared cache when summed.
    static constexpr std::size_t WAKE_BYTES = std::size_t(512) << 10;

    AudioSumsThread();
    ~AudioSumsThread();
    AudioSumsThread(const AudioSumsThread&) = delete;
    AudioSumsThread& operator=(const AudioSumsThread&) = delete;

    // Waits for the stream before (finish()), then sends what follows to `consumer`.
    void begin(Consumer consumer);
    void feed(const AudioChunk& chunk);
    void feed(const std::uint8_t* data, std::size_t bytes);
    void finish();

private:
    void run();
    // Queues `chunk`, waiting for room.
    void queue(AudioChunk chunk);
    // Queues the piece being filled, if it holds anything.
    void handOverFilling();

    std::mutex m_lock; // everything below but the feeder's own and m_thread
    std::condition_variable m_work; // enough queued, a stream to drain, or the end
    std::condition_variable m_room; // a chunk consumed: room in the queue, or the queue drained
    std::deque<AudioChunk> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_busy = false; // the sums thread is consuming a chunk taken from the queue
    bool m_draining = false; // finish() waits: sum whatever is queued, however little
    bool m_ending = false;
    Consumer m_consumer; // set by begin() only while the queue is drained and the thread idle
    // The feeder's own: the pieces copied bytes go into, and the one being filled.
    ChunkPool m_pieces{PIECE_BYTES};
    std::shared_ptr<std::uint8_t> m_filling;
    std::size_t m_filled = 0;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace ripper
