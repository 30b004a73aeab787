#pragma once

// Reads one track's audio from an open drive, chunk by chunk, with the drive's read offset
// corrected: with offset k (in samples) the track's audio is the disc's samples from k after
// the track's first block on, so its last k samples come from the next track. Where the disc
// has no audio to give (before its first block, past its lead-out, a block after the track the
// drive cannot read, such as a data track) an offset read takes silence; a block of the track
// itself that cannot be read fails the read. Offset 0 reads exactly the track's blocks.
//
// It runs on whichever thread calls it; the drive handle must not be used by another thread
// meanwhile.
//
//   ripper::readTrackAudio(handle, {frames, start, offset, leadOut}, stop,
//                          [&](const std::uint8_t* audio, std::size_t bytes) { return sink(audio, bytes); });

#include "cdaudio/CdAudio.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ripper {

// Frames asked of the drive per read: about a third of a second of sound, so a STOP is seen
// soon.
constexpr int READ_CHUNK_FRAMES = 25;

struct TrackAudioSpan {
    std::uint32_t frames = 0; // the track's length in frames
    std::uint32_t start = 0; // its first block
    int readOffset = 0; // samples
    std::uint32_t discEnd = 0; // the lead-out block; only offset reads need it
};

enum class TrackAudioResult {
    Complete, // every frame went to the consumer
    Stopped, // the stop flag ended the read before its end
    ReadFailed, // the drive delivered nothing for a block of the track
    ConsumerFailed, // the consumer refused a chunk
};

// What one read of blocks delivered: `frames` frames as `bytes` bytes at `data`; no frames when
// nothing could be read. Without `keep` the bytes are valid until the next read; with it, they
// stay as they are for as long as anyone holds `keep` (the reader never writes there again).
struct BlockRead {
    const std::uint8_t* data = nullptr;
    std::uint32_t frames = 0;
    std::size_t bytes = 0;
    std::shared_ptr<const void> keep{};
};

// A chunk of a track's audio as it is handed on: `bytes` bytes at `data`. With `keep`, a
// consumer may hold on to it (copy `keep`) and read the bytes later, on any thread; without it,
// the bytes are valid only during the call that hands the chunk over.
struct AudioChunk {
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    std::shared_ptr<const void> keep{};
};
// Reads up to `frames` blocks from block `start`.
using BlockReader = std::function<BlockRead(std::uint32_t start, std::uint32_t frames)>;

// The reader of blocks of an open drive handle (ReadCDAudioLBA), up to READ_CHUNK_FRAMES + 1
// blocks a read, each read into a buffer of its own (kept: BlockRead::keep), recycled once
// nobody holds it.
BlockReader driveBlockReader(HCDROM handle);

// The same over any reader of blocks (a drive handle is one: ReadCDAudioLBA; the verified
// reads of test and copy another).
TrackAudioResult readTrackAudio(const BlockReader& read, const TrackAudioSpan& span,
                                const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead = {});

// The same, handing on chunks that can be kept (AudioChunk::keep) where the reader's are: an
// offset read's chunks always are.
TrackAudioResult readTrackAudioChunks(const BlockReader& read, const TrackAudioSpan& span,
                                      const std::function<bool()>& stopRequested,
                                      const std::function<bool(const AudioChunk&)>& consume,
                                      const std::function<void(std::uint32_t frames)>& chunkRead = {});

// `consume` gets the audio in order (16-bit little-endian stereo) and returns false to end the
// read; `chunkRead` then gets the frames the chunk brought. `stopRequested` is asked before
// every chunk.
TrackAudioResult readTrackAudio(HCDROM handle, const TrackAudioSpan& span, const std::function<bool()>& stopRequested,
                                const std::function<bool(const std::uint8_t*, std::size_t)>& consume,
                                const std::function<void(std::uint32_t frames)>& chunkRead = {});

} // namespace ripper
