#include "ripper/TrackAudioRead.h"

#include "cdaudio/AccurateRip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ripper {

namespace {

constexpr std::int64_t SAMPLES_PER_FRAME = cdaudio::CD_SAMPLES_PER_FRAME;
constexpr std::size_t BYTES_PER_SAMPLE = 4;

// A read buffer: the header the drive call fills, then its data area.
class ReadBuffer {
public:
    explicit ReadBuffer(std::uint32_t frames)
        : m_bytes(sizeof(CDReadBufferHeader) + std::size_t(frames) * CD_FRAME_BYTES, 0)
    {
        header().capacity = frames * CD_FRAME_BYTES;
    }
    CDReadBufferHeader& header() { return *reinterpret_cast<CDReadBufferHeader*>(m_bytes.data()); }
    const std::uint8_t* data() const { return m_bytes.data() + sizeof(CDReadBufferHeader); }

    // Reads up to `frames` frames from `start`; no frames when the answer is none or does not
    // fit the buffer.
    BlockRead read(HCDROM handle, std::uint32_t start, std::uint32_t frames)
    {
        CDReadBufferHeader& h = header();
        h.startFrame = start;
        h.frameCount = frames;
        h.length = 0;
        h.dataOffset = 0;
        ReadCDAudioLBA(handle, &h);
        const std::uint32_t got = h.frameCount;
        const std::int64_t end = std::int64_t(h.dataOffset) + h.length;
        if (got == 0 || got > frames || h.length == 0 || h.dataOffset < 0 || end > std::int64_t(h.capacity))
            return {};
        return {data() + h.dataOffset, got, h.length};
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The plain read: the track's blocks as the drive delivers them.
TrackAudioResult readUnshifted(const BlockReader& read, const TrackAudioSpan& span,
                               const std::function<bool()>& stopRequested,
                               const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                               const std::function<void(std::uint32_t)>& chunkRead)
{
    std::uint32_t start = span.start;
    std::uint32_t remaining = span.frames;
    std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
    while (remaining > 0) {
        if (stopRequested && stopRequested())
            return TrackAudioResult::Stopped;
        // A read that delivered nothing would make no progress: it ends the track instead of
        // spinning until STOP. Anything that does not fit the buffer is no audio either.
        const BlockRead got = read(start, chunk);
        if (got.frames == 0 || got.frames > remaining)
            return TrackAudioResult::ReadFailed;
        if (!consume(got.data, got.bytes))
            return TrackAudioResult::ConsumerFailed;
        start += got.frames;
        remaining -= got.frames;
        if (remaining < chunk)
            chunk = remaining;
        if (chunkRead)
            chunkRead(got.frames);
    }
    return TrackAudioResult::Complete;
}

// Blocks [first, first + count) into `out` (count x 2352 bytes, zeroed by the caller): blocks
// outside the disc stay silent, and so do blocks outside the track the drive cannot give.
bool readBlocks(const BlockReader& read, std::int64_t first, std::uint32_t count, const TrackAudioSpan& span,
                std::uint8_t* out)
{
    const std::int64_t trackStart = span.start, trackEnd = trackStart + span.frames;
    std::int64_t block = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min<std::int64_t>(first + count, span.discEnd);
    while (block < end) {
        const BlockRead got = read(std::uint32_t(block), std::uint32_t(end - block));
        if (got.frames == 0) {
            if (block >= trackStart && block < trackEnd)
                return false;
            ++block;
            continue;
        }
        std::memcpy(out + (block - first) * CD_FRAME_BYTES, got.data,
                    std::min<std::size_t>(got.bytes, std::size_t(got.frames) * CD_FRAME_BYTES));
        block += got.frames;
    }
    return true;
}

TrackAudioResult readShifted(const BlockReader& read, const TrackAudioSpan& span,
                             const std::function<bool()>& stopRequested,
                             const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                             const std::function<void(std::uint32_t)>& chunkRead)
{
    std::vector<std::uint8_t> blocks(std::size_t(READ_CHUNK_FRAMES + 1) * CD_FRAME_BYTES);
    std::int64_t sample = std::int64_t(span.start) * SAMPLES_PER_FRAME + span.readOffset;
    std::uint32_t remaining = span.frames;
    while (remaining > 0) {
        if (stopRequested && stopRequested())
            return TrackAudioResult::Stopped;
        const std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
        // The blocks that hold the chunk's samples: one more than the chunk unless aligned.
        const std::int64_t first = sample >= 0 ? sample / SAMPLES_PER_FRAME : -((-sample + SAMPLES_PER_FRAME - 1) / SAMPLES_PER_FRAME);
        const std::int64_t skip = sample - first * SAMPLES_PER_FRAME;
        const std::uint32_t count = chunk + (skip > 0 ? 1 : 0);
        std::fill(blocks.begin(), blocks.end(), 0);
        if (!readBlocks(read, first, count, span, blocks.data()))
            return TrackAudioResult::ReadFailed;
        if (!consume(blocks.data() + skip * BYTES_PER_SAMPLE, std::size_t(chunk) * CD_FRAME_BYTES))
            return TrackAudioResult::ConsumerFailed;
        sample += std::int64_t(chunk) * SAMPLES_PER_FRAME;
        remaining -= chunk;
        if (chunkRead)
            chunkRead(chunk);
    }
    return TrackAudioResult::Complete;
}

} // namespace

TrackAudioResult readTrackAudio(const BlockReader& read, const TrackAudioSpan& span,
                                const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead)
{
    if (span.readOffset == 0)
        return readUnshifted(read, span, stopRequested, consume, chunkRead);
    return readShifted(read, span, stopRequested, consume, chunkRead);
}

BlockReader driveBlockReader(HCDROM handle)
{
    // One more block than a chunk: an offset read spans a block more than it delivers.
    auto buffer = std::make_shared<ReadBuffer>(READ_CHUNK_FRAMES + 1);
    return [buffer, handle](std::uint32_t start, std::uint32_t frames) { return buffer->read(handle, start, frames); };
}

TrackAudioResult readTrackAudio(HCDROM handle, const TrackAudioSpan& span, const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead)
{
    return readTrackAudio(driveBlockReader(handle), span, stopRequested, consume, chunkRead);
}

} // namespace ripper
