#pragma once

// AudioSumsThread: the checksums of a rip (CRC32, AccurateRip sums, test-and-copy windows)
// computed on a thread of their own, beside the reading, so that summing every sample never
// slows the reading and writing of the track: the reader hands each chunk over and goes on.
//
// - feed() copies the bytes into the piece being filled and returns; full pieces (PIECE_BYTES,
//   a few dozen chunks, so the threads meet rarely) go into a bounded queue (at most
//   MAX_QUEUED_PIECES wait; a reader that runs ahead waits for room). The sums thread gives
//   them to the consumer of the current stream, in order, exactly as fed.
// - begin() starts a stream with its consumer; finish() returns once everything fed since has
//   been consumed, so the consumer's results can be read on the feeding thread after it (the
//   queue's lock orders those reads after the sums thread's writes).
// - One thread feeds (the thread that reads the disc); begin(), feed() and finish() come from
//   it only. Destroying the object drops what is still queued and joins the thread.
//
//   ripper::AudioSumsThread sums;
//   cdaudio::TrackChecksums track(samples, first, last);
//   sums.begin([&track](const std::uint8_t* data, std::size_t bytes) { track.add(data, bytes); });
//   ... sums.feed(chunk, bytes) for every chunk read ...
//   sums.finish();   // now track.crc32() and the rest are complete

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ripper {

class AudioSumsThread {
public:
    using Consumer = std::function<void(const std::uint8_t* data, std::size_t bytes)>;
    // A second and a half of CD audio a piece, small enough to stay in the processor's cache
    // between the two threads; sixteen pieces (4 MiB) queued at most: the reader never waits
    // for the sums unless they fall behind by that much.
    static constexpr std::size_t PIECE_BYTES = std::size_t(256) << 10;
    static constexpr std::size_t MAX_QUEUED_PIECES = 16;

    AudioSumsThread();
    ~AudioSumsThread();
    AudioSumsThread(const AudioSumsThread&) = delete;
    AudioSumsThread& operator=(const AudioSumsThread&) = delete;

    // Waits for the stream before (finish()), then sends what follows to `consumer`.
    void begin(Consumer consumer);
    void feed(const std::uint8_t* data, std::size_t bytes);
    void finish();

private:
    void run();
    // Queues m_filling (waiting for room) and takes a spare buffer in its place.
    void handOver();

    std::mutex m_lock; // everything below but m_thread
    std::condition_variable m_work; // a piece queued, or the end
    std::condition_variable m_room; // a piece consumed: room in the queue, or the queue drained
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::vector<std::vector<std::uint8_t>> m_spare; // consumed buffers, reused
    bool m_busy = false; // the sums thread is consuming a piece taken from the queue
    bool m_ending = false;
    Consumer m_consumer; // set by begin() only while the queue is drained and the thread idle
    std::vector<std::uint8_t> m_filling; // the feeder's own: the piece being filled
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace ripper
