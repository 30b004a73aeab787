// Nero images are outside input: any bytes must parse or be refused with a reason, and a
// parsed image must describe a sane disc whose stored sectors all lie before the chunks.
#include "cdaudio/NrgLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cdaudio::NrgParseResult r = cdaudio::parseNrgImage(
        [&](std::uint64_t offset, void* out, std::size_t bytes) -> std::size_t {
            if (offset >= size)
                return 0;
            const std::size_t n = std::min<std::size_t>(bytes, size - std::size_t(offset));
            std::memcpy(out, data + offset, n);
            return n;
        },
        size);
    if (!r.ok) {
        if (r.error.empty())
            abort();
        return 0;
    }
    const cdaudio::DiscLayout& layout = r.layout;
    if (layout.tracks.empty() || layout.tracks.size() > 99 || layout.leadOut > cdaudio::MAX_DISC_FRAMES
        || r.audioEnd > size)
        abort();
    for (std::size_t i = 1; i < layout.tracks.size(); ++i)
        if (layout.tracks[i].start < layout.tracks[i - 1].start
            || layout.tracks[i].number != layout.tracks[i - 1].number + 1)
            abort();
    std::uint32_t disc = 0;
    for (const cdaudio::NrgRun& run : r.runs) {
        if (run.discStart != disc || run.frames == 0)
            abort();
        if (!run.silence && run.audio
            && (run.byteOffset > r.audioEnd || (r.audioEnd - run.byteOffset) / 2352 < run.frames))
            abort();
        disc += run.frames;
    }
    if (disc != layout.leadOut)
        abort();
    return 0;
}
