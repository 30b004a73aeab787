#pragma once

// Where an audio CD plays from a track to the end of the disc: the track's first frame and the
// frame where the audio ends (the lead-out, or the first data track after the track).
//
//   HCDROM handle = 0;
//   if (auto span = media::findDiscSpan(driveIndex, 4, handle)) { ... span->first, span->end }
//
// Failure: std::nullopt when the drive cannot be opened, has no readable disc, or the disc has
// no audio track of that number; no handle is left open then. Any thread.

#include "cdaudio/CdAudio.h"

#include <cstdint>
#include <optional>

namespace media {

struct DiscSpan {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

// Whether the drive holds a disc whose table of contents can be read.
bool discReady(int driveIndex);

// On success `handle` is an open handle on the drive, for the caller to read with and close.
std::optional<DiscSpan> findDiscSpan(int driveIndex, int track, HCDROM& handle);

} // namespace media
