// The check that keeps broken Nero images away from libcdio's reader.

#include "cdaudio/NrgFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

void put(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

Bytes chunk(const char* name, std::uint32_t declaredSize, std::size_t realSize)
{
    Bytes out(name, name + 4);
    put(out, declaredSize, 4);
    out.resize(out.size() + realSize, 0);
    return out;
}

// Audio, then the chunks, then the footer pointing at the first chunk.
Bytes image(const std::vector<Bytes>& chunks, bool version2 = true, std::int64_t shift = 0)
{
    Bytes out(100, 0x33);
    const std::uint64_t first = out.size();
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    if (version2) {
        out.insert(out.end(), {'N', 'E', 'R', '5'});
        put(out, first + std::uint64_t(shift), 8);
    } else {
        out.insert(out.end(), {0, 0, 0, 0, 'N', 'E', 'R', 'O'});
        put(out, first + std::uint64_t(shift), 4);
    }
    return out;
}

bool sound(const Bytes& file)
{
    std::string error;
    const bool ok = cdaudio::nrgFrameIsSound(
        [&](std::uint64_t offset, void* buffer, std::size_t bytes) -> std::size_t {
            if (offset >= file.size())
                return 0;
            const std::size_t n = std::min<std::size_t>(bytes, file.size() - offset);
            std::memcpy(buffer, file.data() + offset, n);
            return n;
        },
        file.size(), error);
    EXPECT_EQ(ok, error.empty()) << error;
    return ok;
}

}  // namespace

TEST(NrgFrame, OnlyAnUnbrokenChunkChainPasses)
{
    const Bytes cuex = chunk("CUEX", 16, 16);
    const Bytes end = chunk("END!", 0, 0);
    struct Case {
        const char* what;
        Bytes file;
        bool sound;
    } cases[] = {
        {"version 2 footer", image({cuex, chunk("SINF", 4, 4), end}), true},
        {"version 1 footer", image({cuex, end}, false), true},
        {"footer pointing past the end", image({cuex, end}, true, 1000), false},
        {"footer pointing at the footer", image({cuex, end}, true, 24 + 8), false},
        {"huge footer offset", image({cuex, end}, true, std::int64_t(1) << 62), false},
        {"chunk running past the end", image({chunk("CUEX", 0xFFFFFF00u, 16), end}), false},
        {"no END! chunk", image({cuex}), false},
        {"chunk name of binary bytes", image({chunk("\x01\x02\x03\x04", 0, 0), end}), false},
        {"no footer", Bytes(200, 0), false},
        {"shorter than a footer", Bytes{'N', 'E', 'R', '5'}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sound(c.file), c.sound) << c.what;
}
