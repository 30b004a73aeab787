#include "cdaudio/AudioCrc.h"

#include <isa-l/crc.h>

#include <algorithm>

namespace cdaudio {

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t bytes)
{
    // ISA-L takes 64-bit lengths; pieces keep each call short all the same.
    while (bytes > 0) {
        const std::size_t piece = std::min<std::size_t>(bytes, std::size_t(1) << 30);
        crc = crc32_gzip_refl(crc, data, piece);
        data += piece;
        bytes -= piece;
    }
    return crc;
}

} // namespace cdaudio
