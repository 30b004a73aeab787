#pragma once

// Finds the audio of a RIFF WAVE file named in a cue sheet: CD audio must be 16-bit stereo
// PCM at 44100 Hz, stored little-endian like a BINARY file after the header.

#include <cstdint>
#include <functional>
#include <string>

namespace cdaudio {

struct WaveData {
    bool riff = false;        // the file starts with a RIFF WAVE header
    bool ok = false;          // a usable data chunk was found
    std::uint64_t offset = 0;
    std::uint64_t size = 0;   // clipped to the file's real length
    std::string error;
};

// `read(offset, buffer, bytes)` returns how many bytes it could read there.
using ByteReader = std::function<std::size_t(std::uint64_t offset, void* buffer, std::size_t bytes)>;

WaveData findWaveData(const ByteReader& read, std::uint64_t fileSize);

// The same for the file at `path` of `fileSize` bytes; `opened` is false when it cannot be read.
WaveData findWaveDataInFile(const std::string& path, std::uint64_t fileSize, bool& opened);

}  // namespace cdaudio
