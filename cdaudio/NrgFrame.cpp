/*
 * Checks the outer frame of a Nero image without interpreting any chunk. The last 12 bytes are
 * read as a footer: either "NER5" with a 64-bit offset of the first chunk, or "NERO" in the last
 * eight bytes with a 32-bit one. The chain is then followed header by header until "END!". Each
 * header must fit before the footer and carry a name of capitals, digits or '!', and each body
 * must end before the footer. The walk is capped at 4096 chunks, so a long chain of tiny chunks
 * costs at most that many reads.
 */
#include "cdaudio/NrgFrame.h"

#include <cstring>

namespace cdaudio {
namespace {

constexpr int MAX_CHUNKS = 4096;

std::uint64_t bigEndian(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

bool chunkName(const std::uint8_t* p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = char(p[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!'))
            return false;
    }
    return true;
}

}  // namespace

bool nrgFrameIsSound(const std::function<std::size_t(std::uint64_t, void*, std::size_t)>& read,
                     std::uint64_t fileSize, std::string& error)
{
    std::uint8_t footer[12];
    if (fileSize < sizeof footer || read(fileSize - sizeof footer, footer, sizeof footer) != sizeof footer) {
        error = "too short for a Nero image";
        return false;
    }
    std::uint64_t chunk = 0;
    std::uint64_t end = 0;  // the chunks lie before the footer
    if (std::memcmp(footer, "NER5", 4) == 0) {
        chunk = bigEndian(footer + 4, 8);
        end = fileSize - 12;
    } else if (std::memcmp(footer + 4, "NERO", 4) == 0) {
        chunk = bigEndian(footer + 8, 4);
        end = fileSize - 8;
    } else {
        error = "no Nero image footer";
        return false;
    }
    for (int n = 0; n < MAX_CHUNKS; ++n) {
        std::uint8_t header[8];
        if (chunk > end || end - chunk < sizeof header || read(chunk, header, sizeof header) != sizeof header
            || !chunkName(header)) {
            error = "broken chunk chain in the Nero image";
            return false;
        }
        const std::uint64_t size = bigEndian(header + 4, 4);
        if (std::memcmp(header, "END!", 4) == 0)
            return true;
        // The subtraction cannot wrap, because the check above already ensured room for a header.
        if (size > end - chunk - sizeof header) {
            error = "a chunk of the Nero image runs past its end";
            return false;
        }
        chunk += sizeof header + size;
    }
    error = "too many chunks in the Nero image";
    return false;
}

}  // namespace cdaudio
