#pragma once

// Writes audio-CD images (a cue sheet and one .bin file beside it) with known audio, so tests
// of every folder can make a disc in-process and know each sample the drive calls must hand
// back, and users without a CD drive get a demo disc.
//
//   std::string error;
//   cdimage::writeCueBinImage(dir + "/disc.cue", {15000, 13, 60}, cdimage::Pattern::Tone, &error);
//   // disc.bin holds track 1 (15000 frames), then track 2 (13), then track 3 (60).
//   // Track k (0-based) starts at block trackFrames[0] + ... + trackFrames[k-1].
//   std::vector<std::uint8_t> want = cdimage::expectedTrackBytes(2, 0, 60);
//   // == the 60 x 2352 bytes a read of track 3 delivers (16-bit little-endian stereo).
//
// The cue sheet reads:  FILE "disc.bin" BINARY / TRACK 01 AUDIO / INDEX 01 00:00:00 / ...

#include <cstdint>
#include <string>
#include <vector>

namespace cdimage {

enum class Pattern {
    // Left: a triangle tone of its own pitch per track (220 Hz + 55 Hz x track index).
    // Right: a sample counter, (track index x 4099 + sample number within the track) mod 65536,
    // so a shifted, swapped or misplaced sample shows.
    Tone,
    // Both channels count: left the low, right the high 16 bits of the sample number within
    // the track plus track index x 2^24.
    Counter,
    // Digital silence.
    Silence,
};

// The audio of a track generated with `pattern`: frames [frameOffset, frameOffset + frameCount)
// of track `trackIndex` (0-based), as 16-bit little-endian stereo bytes (frameCount x 2352).
// Independent of the other tracks' lengths.
std::vector<std::uint8_t> expectedTrackBytes(int trackIndex, std::uint32_t frameOffset,
                                             std::uint32_t frameCount, Pattern pattern = Pattern::Tone);

// The same as interleaved samples (left, right, left, ...).
std::vector<std::int16_t> expectedTrackAudio(int trackIndex, std::uint32_t frameOffset,
                                             std::uint32_t frameCount, Pattern pattern = Pattern::Tone);

// Writes `cuePath` and the .bin of the same stem beside it: one BINARY file, one AUDIO track per
// entry of `trackFrames` (1 to 99 tracks; a track may have 0 frames). Existing files are
// replaced; on failure nothing half-written is left and `error` says why.
bool writeCueBinImage(const std::string& cuePath, const std::vector<std::uint32_t>& trackFrames,
                      Pattern pattern = Pattern::Tone, std::string* error = nullptr);

// Writes a demo disc: five tracks of 10 to 40 seconds of little tunes.
bool writeDemoImage(const std::string& cuePath, std::string* error = nullptr);

// "mm:ss:ff" of a frame count, as a cue sheet writes positions.
std::string cueTime(std::uint32_t frames);

}  // namespace cdimage
