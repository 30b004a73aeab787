/*
 * Streams a span of CD frames as 16-bit stereo samples. The constructor starts a worker running
 * readAhead, which fetches chunks through ReadCDAudioLBA and appends their bytes to a shared
 * queue, while read() drains that queue under the same mutex. One condition variable carries every
 * change: room freed, bytes added, end reached, cancel. The destructor must cancel before joining,
 * or a worker waiting for queue room would never wake.
 */
#include "media/CdAudioSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace media {

namespace {
// Frames asked for per drive request; it also caps how many frames of a reply are trusted.
constexpr std::uint32_t kChunkFrames = 25;
// About four seconds read ahead: enough to ride over a drive that spins up again.
constexpr std::size_t kAheadBytes = std::size_t(CD_FRAMES_PER_SECOND) * 4 * CD_FRAME_BYTES;
}

// m_end is clamped to at least firstFrame, so m_end - m_first never wraps; an inverted range gives
// length 0, and the worker finishes at once.
CdAudioSource::CdAudioSource(HCDROM handle, std::uint32_t firstFrame, std::uint32_t endFrame)
    : m_handle(handle), m_first(firstFrame), m_end(std::max(firstFrame, endFrame))
{
    // Started in the body, so every member the worker touches is already built.
    m_worker = std::thread([this] { readAhead(); });
}

CdAudioSource::~CdAudioSource()
{
    cancel();
    m_worker.join();
    CloseCDHandle(m_handle);
}

std::int64_t CdAudioSource::lengthFrames() const
{
    // Each 2352-byte CD frame holds 588 four-byte stereo frames, so 75 CD frames give 44100.
    return std::int64_t(m_end - m_first) * (CD_FRAME_BYTES / 4);
}

void CdAudioSource::cancel()
{
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

bool CdAudioSource::readFailed() const
{
    std::lock_guard lock(m_lock);
    return m_failed;
}

void CdAudioSource::readAhead()
{
    std::vector<std::uint8_t> buffer(sizeof(CDReadBufferHeader) + kChunkFrames * CD_FRAME_BYTES);
    auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
    std::uint32_t next = m_first;
    bool failed = false;
    while (next < m_end) {
        {
            std::unique_lock lock(m_lock);
            // The room check comes before appending, so the queue can overshoot kAheadBytes by up
            // to one chunk.
            m_changed.wait(lock, [&] { return m_cancelled || m_queue.size() < kAheadBytes; });
            if (m_cancelled)
                return;
        }
        *header = CDReadBufferHeader{};
        header->capacity = kChunkFrames * CD_FRAME_BYTES;
        header->startFrame = next;
        // The last chunk is shortened so no frame at or past m_end is requested.
        header->frameCount = std::min(kChunkFrames, m_end - next);
        ReadCDAudioLBA(m_handle, header);
        // Trust only what fits the data area and whole frames; a read that delivers nothing
        // would otherwise spin here for ever.
        const std::uint32_t frames = std::min(header->frameCount, kChunkFrames);
        const std::size_t offset = header->dataOffset >= 0 ? std::size_t(header->dataOffset) : 0;
        // A failed read stops the loop; read() still hands out what is queued, then returns 0.
        if (frames == 0 || offset + std::size_t(frames) * CD_FRAME_BYTES > header->capacity) {
            failed = true;
            break;
        }
        const std::uint8_t* data = buffer.data() + sizeof(CDReadBufferHeader) + offset;
        {
            std::lock_guard lock(m_lock);
            m_queue.insert(m_queue.end(), data, data + std::size_t(frames) * CD_FRAME_BYTES);
        }
        m_changed.notify_all();
        next += frames;
    }
    {
        std::lock_guard lock(m_lock);
        m_finished = true;
        m_failed = failed;
    }
    m_changed.notify_all();
}

std::size_t CdAudioSource::read(std::int16_t* out, std::size_t frames)
{
    std::unique_lock lock(m_lock);
    // Once finished with an empty queue, n below is 0, which is how the caller sees the end.
    m_changed.wait(lock, [&] { return m_cancelled || m_finished || !m_queue.empty(); });
    if (m_cancelled)
        return 0;
    const std::size_t n = std::min(frames, m_queue.size() / 4);
    // CD audio is little-endian; assemble the samples so the host's order does not matter.
    for (std::size_t i = 0; i < n * 2; ++i) {
        const std::uint16_t lo = m_queue[2 * i], hi = m_queue[2 * i + 1];
        // Each frame is two samples of two bytes, hence n * 2 samples and n * 4 bytes erased.
        out[i] = std::int16_t(lo | (hi << 8));
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(n * 4));
    lock.unlock();
    // Wakes the worker, which may be waiting for the room just freed.
    m_changed.notify_all();
    return n;
}

} // namespace media
