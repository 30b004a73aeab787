/*
 * Locates the PCM audio inside a RIFF WAVE file through a reader the caller supplies. It checks
 * the RIFF/WAVE header, then walks the chunks in order, requiring a format chunk for 16-bit stereo
 * at 44100 Hz before the data chunk. It returns where that data starts and how long it is;
 * findWaveDataInFile reads a path through stdio.
 */
#include "cdaudio/WaveData.h"

#include <cstdio>
#include <cstring>

namespace cdaudio {
namespace {

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

constexpr int MAX_CHUNKS = 1024;  // a header walk that long is not a real file
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

}  // namespace

WaveData findWaveData(const ByteReader& read, std::uint64_t fileSize)
{
    WaveData result;
    std::uint8_t head[12];
    if (read(0, head, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "WAVE", 4) != 0)
        return result;
    result.riff = true;
    bool formatSeen = false;
    std::uint64_t pos = 12;
    // The walk ends after MAX_CHUNKS chunks, or once a chunk header no longer fits in fileSize; an
    // unreadable header ends it as if no data chunk came.
    for (int chunk = 0; chunk < MAX_CHUNKS && pos + 8 <= fileSize; ++chunk) {
        std::uint8_t header[8];
        if (read(pos, header, sizeof header) != sizeof header)
            break;
        const std::uint32_t size = le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            std::uint8_t fmt[16];
            if (size < sizeof fmt || read(pos + 8, fmt, sizeof fmt) != sizeof fmt) {
                result.error = "the WAVE format chunk is cut short";
                return result;
            }
            const std::uint16_t tag = le16(fmt);
            if ((tag != FORMAT_PCM && tag != FORMAT_EXTENSIBLE) || le16(fmt + 2) != 2
                || le32(fmt + 4) != 44100 || le16(fmt + 14) != 16) {
                result.error = "the WAVE file is not 16-bit stereo PCM at 44100 Hz";
                return result;
            }
            formatSeen = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!formatSeen) {
                result.error = "the WAVE file has no format before its data";
                return result;
            }
            result.offset = pos + 8;
            // Writers that stream leave the size open (all ones): take the file's end, as for
            // a file cut short.
            const std::uint64_t rest = fileSize - result.offset;
            result.size = size > rest ? rest : size;
            result.ok = true;
            return result;
        }
        // Chunks are padded to even lengths, so a 5-byte chunk moves pos on by 14.
        pos += 8 + std::uint64_t(size) + (size & 1);
    }
    result.error = "the WAVE file has no data chunk";
    return result;
}

WaveData findWaveDataInFile(const std::string& path, std::uint64_t fileSize, bool& opened)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    opened = f != nullptr;
    if (!f)
        return {};
    const WaveData wave = findWaveData(
        [f](std::uint64_t offset, void* buffer, std::size_t bytes) -> std::size_t {
            // A failed seek reads nothing, which findWaveData treats as a short read.
            return fseeko(f, off_t(offset), SEEK_SET) == 0 ? std::fread(buffer, 1, bytes, f) : 0;
        },
        fileSize);
    std::fclose(f);
    return wave;
}

}  // namespace cdaudio
