#pragma once

// The outer frame of a Nero image: a footer pointing at a chain of chunks that ends with
// "END!". libcdio's Nero reader trusts the frame (a footer offset past the file's end makes it
// allocate a negative size), so images are checked here before it sees them.

#include <cstdint>
#include <functional>
#include <string>

namespace cdaudio {

// `read(offset, buffer, bytes)` returns how many bytes it could read there.
bool nrgFrameIsSound(const std::function<std::size_t(std::uint64_t, void*, std::size_t)>& read,
                     std::uint64_t fileSize, std::string& error);

}  // namespace cdaudio
