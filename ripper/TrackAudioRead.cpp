#include "ripper/TrackAudioRead.h"

#include "cdaudio/AccurateRip.h"
#include "ripper/ChunkPool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ripper {

namespace {

constexpr std::int64_t SAMPLES_PER_FRAME = cdaudio::CD_SAMPLES_PER_FRAME;
constexpr std::size_t BYTES_PER_SAMPLE = 4;

constexpr std::size_t CHUNK_BUFFER_BYTES = std::size_t(READ_CHUNK_FRAMES + 1) * CD_FRAME_BYTES;

// Reads of a drive handle, each into a buffer of the pool: the header the drive call fills,
// then its data area. A buffer nobody kept is the next read's again.
class DriveReads {
public:
    explicit DriveReads(HCDROM handle)
        : m_handle(handle)
        , m_pool(sizeof(CDReadBufferHeader) + CHUNK_BUFFER_BYTES)
    {
    }

    // Reads up to `frames` frames from `start`; no frames when the answer is none or does not
    // fit the buffer.
    BlockRead read(std::uint32_t start, std::uint32_t frames)
    {
        std::shared_ptr<std::uint8_t> buffer = m_pool.take();
        CDReadBufferHeader h{};
        h.startFrame = start;
        h.frameCount = frames;
        h.capacity = std::uint32_t(CHUNK_BUFFER_BYTES);
        std::memcpy(buffer.get(), &h, sizeof h);
        auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.get());
        ReadCDAudioLBA(m_handle, header);
        std::memcpy(&h, buffer.get(), sizeof h);
        const std::uint32_t got = h.frameCount;
        const std::int64_t end = std::int64_t(h.dataOffset) + h.length;
        if (got == 0 || got > frames || h.length == 0 || h.dataOffset < 0 || end > std::int64_t(h.capacity))
            return {};
        const std::uint8_t* data = buffer.get() + sizeof(CDReadBufferHeader) + h.dataOffset;
        return {data, got, h.length, std::move(buffer)};
    }

private:
    const HCDROM m_handle;
    ChunkPool m_pool;
};

// The plain read: the track's blocks as the drive delivers them.
TrackAudioResult readUnshifted(const BlockReader& read, const TrackAudioSpan& span,
                               const std::function<bool()>& stopRequested,
                               const std::function<bool(const AudioChunk&)>& consume,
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
        BlockRead got = read(start, chunk);
        if (got.frames == 0 || got.frames > remaining)
            return TrackAudioResult::ReadFailed;
        if (!consume({got.data, got.bytes, std::move(got.keep)}))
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
                             const std::function<bool(const AudioChunk&)>& consume,
                             const std::function<void(std::uint32_t)>& chunkRead)
{
    // Each chunk is put together in a buffer of its own, which the consumer may keep.
    ChunkPool pool(CHUNK_BUFFER_BYTES);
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
        std::shared_ptr<std::uint8_t> blocks = pool.take();
        std::memset(blocks.get(), 0, CHUNK_BUFFER_BYTES);
        if (!readBlocks(read, first, count, span, blocks.get()))
            return TrackAudioResult::ReadFailed;
        const std::uint8_t* audio = blocks.get() + skip * BYTES_PER_SAMPLE;
        if (!consume({audio, std::size_t(chunk) * CD_FRAME_BYTES, std::move(blocks)}))
            return TrackAudioResult::ConsumerFailed;
        sample += std::int64_t(chunk) * SAMPLES_PER_FRAME;
        remaining -= chunk;
        if (chunkRead)
            chunkRead(chunk);
    }
    return TrackAudioResult::Complete;
}

} // namespace

TrackAudioResult readTrackAudioChunks(const BlockReader& read, const TrackAudioSpan& span,
                                      const std::function<bool()>& stopRequested,
                                      const std::function<bool(const AudioChunk&)>& consume,
                                      const std::function<void(std::uint32_t frames)>& chunkRead)
{
    if (span.readOffset == 0)
        return readUnshifted(read, span, stopRequested, consume, chunkRead);
    return readShifted(read, span, stopRequested, consume, chunkRead);
}

TrackAudioResult readTrackAudio(const BlockReader& read, const TrackAudioSpan& span,
                                const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead)
{
    return readTrackAudioChunks(
        read, span, stopRequested, [&consume](const AudioChunk& c) { return consume(c.data, c.bytes); }, chunkRead);
}

BlockReader driveBlockReader(HCDROM handle)
{
    // One more block than a chunk a read: an offset read spans a block more than it delivers.
    auto reads = std::make_shared<DriveReads>(handle);
    return [reads](std::uint32_t start, std::uint32_t frames) { return reads->read(start, frames); };
}

TrackAudioResult readTrackAudio(HCDROM handle, const TrackAudioSpan& span, const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead)
{
    return readTrackAudio(driveBlockReader(handle), span, stopRequested, consume, chunkRead);
}

} // namespace ripper
