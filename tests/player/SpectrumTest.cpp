// The spectrum: band values from FFT magnitudes, and the bars and peak markers drawn.

#include "player/SpectrumBands.h"
#include "player/SpectrumBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> silence()
{
    return std::vector<float>(SpectrumBands::MagnitudeCount, 0.0f);
}

} // namespace

TEST(SpectrumBands, EachBinFeedsOnlyItsBandWithTheBandsWeight)
{
    // First and last bin of a few bands, and bins that belong to no band.
    const struct {
        int bin;
        int band;  // -1: unused
    } cases[] = {{0, -1}, {1, 0}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {103, 20}, {108, 20}, {109, 21}, {180, 24}, {181, -1}};
    for (const auto& c : cases) {
        std::vector<float> magnitudes = silence();
        magnitudes[size_t(c.bin)] = 0.5f;
        TBandOut out{};
        SpectrumBands::update(magnitudes.data(), out);
        for (int band = 0; band < SpectrumBandCount; ++band) {
            const int expected = band == c.band ? int(std::lround((band * 0.15 + 1) * 0.5 * 80)) : 0;
            EXPECT_EQ(out[size_t(band)], expected) << "bin " << c.bin << " band " << band;
        }
    }
    EXPECT_EQ(SpectrumBands::bandValue(24, 1.0f), 368);
}

TEST(SpectrumBands, ValuesRiseAtOnceAndFallByTwoPerFrame)
{
    std::vector<float> magnitudes = silence();
    magnitudes[1] = 0.1f;  // band 0: 8
    TBandOut out{};
    SpectrumBands::update(magnitudes.data(), out);
    EXPECT_EQ(out[0], 8);
    magnitudes[1] = 0.0f;
    const int expected[] = {6, 4, 2, 0, 0};
    for (int value : expected) {
        SpectrumBands::update(magnitudes.data(), out);
        EXPECT_EQ(out[0], value);
    }
    magnitudes[1] = 0.0625f;  // 5 while decaying from 8: 6, then 5 holds
    out[0] = 8;
    SpectrumBands::update(magnitudes.data(), out);
    EXPECT_EQ(out[0], 6);
    SpectrumBands::update(magnitudes.data(), out);
    EXPECT_EQ(out[0], 5);
}

TEST(SpectrumBox, GradientAndBackgroundAreDrawnAsDesigned)
{
    SpectrumBox box;
    box.CreateBasicImage();
    const QImage& g = box.gradient();
    ASSERT_EQ(g.size(), QSize(8, 44));
    EXPECT_EQ(g.pixel(0, 0), qRgb(255, 17, 0));
    for (int row = 14; row <= 22; ++row)
        EXPECT_EQ(g.pixel(3, row), qRgb(255, 255, 0)) << row;
    EXPECT_EQ(g.pixel(7, 43), qRgb(150, 255, 0));
    const QImage& b = box.background();
    ASSERT_EQ(b.size(), QSize(227, 45));
    EXPECT_EQ(b.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(b.pixel(100, 20), qRgb(0, 0, 0));
}

TEST(SpectrumBox, BarsAreLimitedAndPeaksHoldThenFallFaster)
{
    SpectrumBox box;
    box.CreateBasicImage();
    box.ClearPeaks();
    TBandOut bands{};
    bands[1] = 368;  // far above the box: drawn 44 high
    bands[2] = 20;
    box.DisplayFFTBand(bands);
    const QImage& shown = box.shown();
    const int x1 = 1 * 9 + 2;
    EXPECT_EQ(shown.pixel(x1, 0), qRgb(255, 17, 0));          // top row of a full bar
    EXPECT_EQ(shown.pixel(x1 + 8, 20), qRgb(0, 0, 0));        // the strip is 8 wide
    EXPECT_EQ(shown.pixel(2 * 9 + 2, 44 - 21), qRgb(0, 0, 0));  // above the 20-high bar
    EXPECT_NE(shown.pixel(2 * 9 + 2, 44 - 20), qRgb(0, 0, 0));
    EXPECT_FLOAT_EQ(box.peak(2), 20.01f);

    // Band 2 drops to nothing: the marker stays at 20 for 8 frames, then falls by 0.3 more
    // each frame.
    bands = {};
    std::vector<float> peaks;
    for (int frame = 0; frame < 12; ++frame) {
        box.DisplayFFTBand(bands);
        peaks.push_back(box.peak(2));
    }
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_FLOAT_EQ(peaks[size_t(frame)], 20.01f) << frame;
    EXPECT_NEAR(peaks[9], 20.01f - 0.3f, 1e-4);
    EXPECT_NEAR(peaks[10], 20.01f - 0.3f - 0.6f, 1e-4);
    EXPECT_NEAR(peaks[11], 20.01f - 0.3f - 0.6f - 0.9f, 1e-4);
    // The marker is a grey line 8 pixels wide at its height.
    const int t = int(peaks[10]);
    EXPECT_EQ(box.shown().pixel(2 * 9 + 2, 44 - t), qRgb(192, 192, 192));
    EXPECT_EQ(box.shown().pixel(2 * 9 + 2 + 8, 44 - t), qRgb(0, 0, 0));
}
