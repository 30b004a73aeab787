#pragma once

// CdAudioSource: the frames [firstFrame, endFrame) of a CD drive (or image) as a sound-core
// decoder: 16-bit stereo at 44100 Hz. A worker thread of its own reads ahead through the CD
// layer in 25-frame chunks, so a slow drive never stalls the reads the mixing thread makes
// until the read-ahead runs dry.
//
//   auto source = std::make_unique<media::CdAudioSource>(handle, 1234, 56789);  // takes the handle
//   source->read(samples, 588);   // mixing thread: blocks until frames came or the end
//   source->cancel();             // any thread: read() returns 0 from now on
//
// Failure: a read the drive cannot serve ends the stream where it failed (readFailed() tells);
// nothing throws. The handle is closed when the source is destroyed.
//
// Design note (threads). The worker owns the drive handle and the read buffer; the queue of
// bytes read ahead, the end and failure flags and the cancel flag are shared under m_lock, with
// one condition variable for both directions (queue not empty / queue not full, cancel).
// read() is called by one thread at a time (the mixing thread). cancel() wakes every waiter,
// so neither a blocked read() nor the worker outlives it by more than one chunk. The
// destructor cancels and joins the worker, then closes the handle.

#include "cdaudio/CdAudio.h"
#include "sound/Decoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace media {

class CdAudioSource final : public sound::Decoder {
public:
    CdAudioSource(HCDROM handle, std::uint32_t firstFrame, std::uint32_t endFrame);
    ~CdAudioSource() override;
    CdAudioSource(const CdAudioSource&) = delete;
    CdAudioSource& operator=(const CdAudioSource&) = delete;

    unsigned sampleRate() const override { return 44100; }
    unsigned channels() const override { return 2; }
    std::int64_t lengthFrames() const override;
    std::size_t read(std::int16_t* out, std::size_t frames) override;
    bool seek(std::int64_t) override { return false; }

    void cancel();
    bool readFailed() const;

private:
    void readAhead();

    const HCDROM m_handle;
    const std::uint32_t m_first;
    const std::uint32_t m_end;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::uint8_t> m_queue;  // whole 4-byte sample frames only
    bool m_finished = false;           // the worker has queued everything it will
    bool m_failed = false;
    bool m_cancelled = false;
    std::thread m_worker;
};

} // namespace media
