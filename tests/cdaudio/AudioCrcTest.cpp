// The CRC of two pieces put together from theirs equals the CRC of the bytes, at every split
// that matters: empty pieces, a lone byte, a test-and-copy window, more than 2^32 bits.
#include "cdaudio/AudioCrc.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(AudioCrc, CombinedEqualsTheCrcOfTheWhole)
{
    std::mt19937 random(11);
    std::vector<std::uint8_t> bytes((std::size_t(1) << 20) + 58800 + 7);
    for (std::uint8_t& b : bytes)
        b = std::uint8_t(random());
    const std::uint32_t whole = cdaudio::crc32Update(0, bytes.data(), bytes.size());
    for (const std::size_t split : {std::size_t(0), std::size_t(1), std::size_t(58800), std::size_t(1) << 20,
                                    bytes.size() - 1, bytes.size()}) {
        SCOPED_TRACE(split);
        const std::uint32_t a = cdaudio::crc32Update(0, bytes.data(), split);
        const std::uint32_t b = cdaudio::crc32Update(0, bytes.data() + split, bytes.size() - split);
        EXPECT_EQ(cdaudio::crc32Combine(a, b, bytes.size() - split), whole);
    }
    // Lengths past 32 bits: a run of zero bytes' CRC carried the long way and the short way.
    const std::vector<std::uint8_t> zeros(4096, 0);
    std::uint32_t run = 0;
    for (int i = 0; i < 4; ++i)
        run = cdaudio::crc32Combine(run, cdaudio::crc32Update(0, zeros.data(), zeros.size()), zeros.size());
    EXPECT_EQ(run, cdaudio::crc32Update(0, std::vector<std::uint8_t>(4 * 4096, 0).data(), 4 * 4096));
    EXPECT_EQ(cdaudio::crc32Combine(cdaudio::crc32Combine(whole, 0, std::uint64_t(1) << 33), 0, 1),
              cdaudio::crc32Combine(whole, 0, (std::uint64_t(1) << 33) + 1));
}
