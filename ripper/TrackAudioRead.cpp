#include "ripper/TrackAudioRead.h"

#include "cdaudio/AccurateRip.h"

#include <algorithm>
#include <cstring>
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

    // Reads up to `frames` frames from `start`; the frames delivered, or 0 when the answer is
    // none or does not fit the buffer.
    std::uint32_t read(HCDROM handle, std::uint32_t start, std::uint32_t frames)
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
            return 0;
        return got;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The plain read: the track's blocks as the drive delivers them.
TrackAudioResult readUnshifted(HCDROM handle, const TrackAudioSpec& spec, const std::function<bool()>& stopRequested,
                               const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                               const std::function<void(std::uint32_t)>& chunkRead)
{
    ReadBuffer buffer(READ_CHUNK_FRAMES);
    std::uint32_t start = spec.start;
    std::uint32_t remaining = spec.frames;
    std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
    while (remaining > 0) {
        if (stopRequested && stopRequested())
            return TrackAudioResult::Stopped;
        // A read that delivered nothing would make no progress: it ends the track instead of
        // spinning until STOP. Anything that does not fit the buffer is no audio either.
        const std::uint32_t got = buffer.read(handle, start, chunk);
        if (got == 0 || got > remaining)
            return TrackAudioResult::ReadFailed;
        const CDReadBufferHeader& h = buffer.header();
        if (!consume(buffer.data() + h.dataOffset, h.length))
            return TrackAudioResult::ConsumerFailed;
        start += got;
        remaining -= got;
        if (remaining < chunk)
            chunk = remaining;
        if (chunkRead)
            chunkRead(got);
    }
    return TrackAudioResult::Complete;
}

// Blocks [first, first + count) into `out` (count x 2352 bytes, zeroed by the caller): blocks
// outside the disc stay silent, and so do blocks outside the track the drive cannot give.
bool readBlocks(HCDROM handle, ReadBuffer& buffer, std::int64_t first, std::uint32_t count, const TrackAudioSpec& spec,
                std::uint8_t* out)
{
    const std::int64_t trackStart = spec.start, trackEnd = trackStart + spec.frames;
    std::int64_t block = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min<std::int64_t>(first + count, spec.discEnd);
    while (block < end) {
        const std::uint32_t got = buffer.read(handle, std::uint32_t(block), std::uint32_t(end - block));
        if (got == 0) {
            if (block >= trackStart && block < trackEnd)
                return false;
            ++block;
            continue;
        }
        const CDReadBufferHeader& h = buffer.header();
        std::memcpy(out + (block - first) * CD_FRAME_BYTES, buffer.data() + h.dataOffset,
                    std::min<std::size_t>(h.length, std::size_t(got) * CD_FRAME_BYTES));
        block += got;
    }
    return true;
}

TrackAudioResult readShifted(HCDROM handle, const TrackAudioSpec& spec, const std::function<bool()>& stopRequested,
                             const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                             const std::function<void(std::uint32_t)>& chunkRead)
{
    ReadBuffer buffer(READ_CHUNK_FRAMES + 1);
    std::vector<std::uint8_t> blocks(std::size_t(READ_CHUNK_FRAMES + 1) * CD_FRAME_BYTES);
    std::int64_t sample = std::int64_t(spec.start) * SAMPLES_PER_FRAME + spec.readOffset;
    std::uint32_t remaining = spec.frames;
    while (remaining > 0) {
        if (stopRequested && stopRequested())
            return TrackAudioResult::Stopped;
        const std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
        // The blocks that hold the chunk's samples: one more than the chunk unless aligned.
        const std::int64_t first = sample >= 0 ? sample / SAMPLES_PER_FRAME : -((-sample + SAMPLES_PER_FRAME - 1) / SAMPLES_PER_FRAME);
        const std::int64_t skip = sample - first * SAMPLES_PER_FRAME;
        const std::uint32_t count = chunk + (skip > 0 ? 1 : 0);
        std::fill(blocks.begin(), blocks.end(), 0);
        if (!readBlocks(handle, buffer, first, count, spec, blocks.data()))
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

TrackAudioResult readTrackAudio(HCDROM handle, const TrackAudioSpec& spec, const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead)
{
    if (spec.readOffset == 0)
        return readUnshifted(handle, spec, stopRequested, consume, chunkRead);
    return readShifted(handle, spec, stopRequested, consume, chunkRead);
}

} // namespace ripper
