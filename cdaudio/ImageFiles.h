#pragma once

// File helpers shared by the image readers.

#include <cstdint>
#include <string>

namespace cdaudio {

// Reads a small text file (a cue sheet or cdrdao table) whole; false when it is missing,
// unreadable or larger than `limit` bytes (a wrong file picked by mistake).
bool readImageText(const std::string& path, std::size_t limit, std::string& text, std::string& error);

// Finds a file an image names: as written when absolute, else beside the image; names written
// with Windows separators or in another letter case than on disk are found too. Empty when
// there is no such file.
std::string resolveImageFile(const std::string& imagePath, const std::string& name);

// True for a regular file (not a folder, FIFO or device, which could block or never end).
bool isRegularImageFile(const std::string& path);

// Size of a file in bytes, -1 when it cannot be read.
std::int64_t imageFileSize(const std::string& path);

}  // namespace cdaudio
