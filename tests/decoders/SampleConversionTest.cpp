/*
 * Checks the decoders' sample conversion. The scalar toInt16 scales by 32768, rounds to the
 * nearest step with halves to even, clips to the 16-bit range, and maps NaN to 0 and +infinity to
 * 32767. The array toFloat and toInt16 pair must return all 65536 16-bit values unchanged.
 */
#include "decoders/SampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SampleConversion, FloatsRoundToNearestAndClip)
{
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {
        {0.0f, 0},
        {1.0f / 32768, 1},
        {-1.0f / 32768, -1},
        {0.5f / 32768, 0}, // halves go to the even neighbour
        {1.5f / 32768, 2},
        {-1.5f / 32768, -2},
        {2.5f / 32768, 2},
        {1.49f / 32768, 1},
        {-0.51f / 32768, -1}, // not truncated towards zero
        {1.0f, 32767},
        {-1.0f, -32768},
        {3.0f, 32767},
        {-1e30f, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoders::toInt16(c.in), c.out) << c.in * 32768;
}

TEST(SampleConversion, SixteenBitSamplesSurviveTheRoundTrip)
{
    std::vector<std::int16_t> all;
    for (int v = -32768; v <= 32767; ++v)
        all.push_back(std::int16_t(v));
    std::vector<float> floats(all.size());
    std::vector<std::int16_t> back(all.size());
    decoders::toFloat(all.data(), floats.data(), all.size());
    decoders::toInt16(floats.data(), back.data(), all.size());
    EXPECT_EQ(back, all);
    // -32768 maps to exactly -1.0, which pins the float scale at 1/32768.
    EXPECT_EQ(floats.front(), -1.0f);
}
