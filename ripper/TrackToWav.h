#pragma once

#include "cdaudio/CdAudio.h"
#include "ripper/TrackAudioRead.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace ripper {

enum class TrackReadResult {
    Complete, // every frame is in the file
    Stopped, // the stop flag ended the read; the file keeps its full-length header and
    // fewer data bytes, and the caller deletes it
    ReadFailed, // the drive delivered nothing; the file has been deleted
    FileFailed, // the file could not be created or written; nothing is left behind
    TooLongForWav, // the track's audio does not fit the 32-bit sizes of a WAV header; no file
};

struct TrackReadRequest {
    QString path; // created, or emptied when it is a file; a symbolic link there is refused
    std::uint32_t frames = 0; // the row's frame count N
    std::uint32_t start = 0; // the start address S of the row's TOC entry
    int progressScale = 100; // P: 100, or 40 when an encoder follows
    int readOffset = 0; // samples (TrackAudioRead.h); 0 reads the blocks as they are
    std::uint32_t discEnd = 0; // the lead-out block, for reads with an offset
};

// Reads one track from an open drive into a WAV file (the canonical 44-byte header, then the
// audio), in chunks of 25 frames. After every chunk `progress` gets the track progress
// (N - remaining) x P / N and `framesRead` the number of frames the chunk brought, and
// `stopRequested` is asked whether to go on; `audio`, when given, sees every byte of audio
// written, in order (the checksums), as chunks it may keep where the reader's can be kept. It
// reads, and calls the callbacks, on whichever thread calls it (the rip job's worker), while
// a thread of its own (a ChunkThread) writes the file; the drive handle must not be used by
// another thread meanwhile.
TrackReadResult readTrackToWav(HCDROM handle, const TrackReadRequest& request,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(int trackProgress)>& progress = {},
                               const std::function<void(std::uint32_t frames)>& framesRead = {},
                               const std::function<void(const AudioChunk&)>& audio = {});
// The same over any reader of blocks (TrackAudioRead.h).
TrackReadResult readTrackToWav(const BlockReader& read, const TrackReadRequest& request,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(int trackProgress)>& progress = {},
                               const std::function<void(std::uint32_t frames)>& framesRead = {},
                               const std::function<void(const AudioChunk&)>& audio = {});

} // namespace ripper
