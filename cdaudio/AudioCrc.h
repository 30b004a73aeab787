#pragma once

// CRC32 (the reflected IEEE polynomial of zip, gzip and PNG; the CRC rippers print), carried by
// Intel's ISA-L, which folds with carry-less multiplies where the processor has them: a rip
// checksums every byte it reads, at the speed of a page-cache copy.
//
//   std::uint32_t crc = 0;
//   crc = cdaudio::crc32Update(crc, chunk, bytes);   // ... for every piece, in order
//   whole = cdaudio::crc32Combine(crcOfA, crcOfB, bytesOfB);   // the CRC of A then B

#include <cstddef>
#include <cstdint>

namespace cdaudio {

// The CRC of the bytes so far followed by `bytes` more; 0 is the CRC of nothing.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t bytes);

// The CRC of A followed by B from the CRC of each and B's length, without the bytes: a few
// hundred operations whatever the length (the CRC is linear; A's is carried past B's length by
// a power of x modulo the polynomial).
std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t bytesB);

} // namespace cdaudio
