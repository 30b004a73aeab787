// The flanger: a dry signal plus a copy delayed by a sweeping amount of frames.

#include "player/Flanger.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Flanger, EmptyBufferIsUnchangedAndSilentRingPassesTheDrySound)
{
    Flanger flanger;
    flanger.reset();
    std::int16_t untouched[2] = {1234, -1234};
    flanger.process(untouched, 0);
    EXPECT_EQ(untouched[0], 1234);
    EXPECT_EQ(untouched[1], -1234);

    // The delayed copy is read 175 frames ahead of the write position in a silent ring, so
    // the first 175 frames pass as they are.
    std::vector<std::int16_t> frames(2 * 170);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = std::int16_t(i * 37 % 2000 - 1000);
    const std::vector<std::int16_t> dry = frames;
    flanger.process(frames.data(), std::uint32_t(frames.size() * 2));
    EXPECT_EQ(frames, dry);
}

TEST(Flanger, DelayedCopyIsAddedAndSumsAreLimited)
{
    Flanger flanger;
    flanger.reset();
    // A constant loud signal: once the ring is full the delayed copy adds up past full scale.
    std::vector<std::int16_t> frames(2 * 1000, 30000);
    flanger.process(frames.data(), std::uint32_t(frames.size() * 2));
    EXPECT_EQ(frames[0], 30000);
    EXPECT_EQ(frames[2 * 999], 32767);
    std::vector<std::int16_t> negative(2 * 1000, -30000);
    flanger.process(negative.data(), std::uint32_t(negative.size() * 2));
    EXPECT_EQ(negative[2 * 999 + 1], -32768);
    EXPECT_NEAR(flanger.sweep(), 175.0f + 2000 * 0.002f, 0.01f);
}

TEST(Flanger, SweepTurnsAtTheEndsAndResetStartsOver)
{
    Flanger flanger;
    flanger.reset();
    std::vector<std::int16_t> frames(2 * 44100);
    // 175 frames of sweep at 0.002 per frame: past 350 after 87,500 frames.
    for (int second = 0; second < 2; ++second)
        flanger.process(frames.data(), std::uint32_t(frames.size() * 2));
    EXPECT_LT(flanger.step(), 0.0f);
    EXPECT_LE(flanger.sweep(), 350.01f);
    flanger.reset();
    EXPECT_FLOAT_EQ(flanger.sweep(), 175.0f);
    EXPECT_FLOAT_EQ(flanger.step(), 0.002f);
}
