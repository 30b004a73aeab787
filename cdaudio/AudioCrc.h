#pragma once

// CRC32 (the reflected IEEE polynomial of zip, gzip and PNG; the CRC rippers print), carried by
// Intel's ISA-L, which folds with carry-less multiplies where the processor has them: a rip
// checksums every byte it reads, at the speed of a page-cache copy.
//
//   std::uint32_t crc = 0;
//   crc = cdaudio::crc32Update(crc, chunk, bytes);   // ... for every piece, in order

#include <cstddef>
#include <cstdint>

namespace cdaudio {

// The CRC of the bytes so far followed by `bytes` more; 0 is the CRC of nothing.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t bytes);

} // namespace cdaudio
