// Row numbers, megabyte figures, the usage line and the gauge.
#include "burner/CompilationTexts.h"

#include <gtest/gtest.h>

// Captions take a zero-based index and have at least two digits, so 99 gives "100".
TEST(CompilationTexts, RowNumbersAndMegabytes)
{
    EXPECT_EQ(burner::rowCaption(0), "01");
    EXPECT_EQ(burner::rowCaption(8), "09");
    EXPECT_EQ(burner::rowCaption(9), "10");
    EXPECT_EQ(burner::rowCaption(99), "100");

    // Megabytes are 1,048,576 bytes, truncated to two decimals with trailing zeros dropped.
    // 5,000,000 bytes are 4.768 MB, shown as "4.76MB". 1023 bytes and negative counts give "0MB".
    const struct {
        std::int64_t bytes;
        const char* text;
    } sizes[] = {
        {5'000'000, "4.76MB"},        {1'048'576, "1MB"},  {1024 * 1127, "1.1MB"}, {1'100'000, "1.04MB"},
        {0, "0MB"},                   {1023, "0MB"},       {11 * 1024, "0.01MB"},  {736'964'608, "702.82MB"},
        {-5, "0MB"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(burner::megabytesText(s.bytes), s.text) << s.bytes;
}

TEST(CompilationTexts, UsageLineAndGauge)
{
    // The suffix appears only when used exceeds capacity: 359846 of 359846 has none, 359847 has
    // it.
    EXPECT_EQ(burner::usageLine(3, "songs", "01:00:00", "79:57:71", 4500, 359846), "3 songs      01:00:00 of 79:57:71 Used");
    EXPECT_EQ(burner::usageLine(1, "files", "4.76MB", "702.82MB", 359846, 359846), "1 files      4.76MB of 702.82MB Used");
    EXPECT_EQ(burner::usageLine(1, "files", "x", "y", 359847, 359846), "1 files      x of y Used   (Disc Full!)");
    // The percentage is truncated and capped: 199 of 200 gives 99, 500 of 200 gives 100, and a
    // zero capacity gives 0.
    EXPECT_EQ(burner::gaugePercent(0, 100), 0);
    EXPECT_EQ(burner::gaugePercent(199, 200), 99);
    EXPECT_EQ(burner::gaugePercent(500, 200), 100);
    EXPECT_EQ(burner::gaugePercent(5, 0), 0);
}
