// The equalizer's vectorised cascade against a plain double-precision filter, sample by
// sample, whatever the count of sections and however the sound is cut into blocks.

#include "sound/StereoBiquadCascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A peaking section as the equalizer designs it (centre, bandwidth in semitones, gain in dB).
sound::BiquadCoefficients peaking(double hz, double semitones, double db, double rate = 44100)
{
    const double w0 = 2 * M_PI * hz / rate;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * semitones / 12 * w0 / std::sin(w0));
    const double a = std::pow(10.0, db / 40), a0 = 1 + alpha / a;
    sound::BiquadCoefficients c;
    c.b0 = (1 + alpha * a) / a0;
    c.b1 = c.a1 = -2 * std::cos(w0) / a0;
    c.b2 = (1 - alpha * a) / a0;
    c.a2 = (1 - alpha / a) / a0;
    return c;
}

class StereoBiquadCascade : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StereoBiquadCascade, MatchesSectionsRunOneAfterAnotherAcrossBlocks)
{
    const std::size_t count = GetParam();
    std::mt19937 random(7);
    std::vector<sound::BiquadCoefficients> sections;
    for (std::size_t k = 0; k < count; ++k)
        sections.push_back(peaking(60.0 * std::pow(1.6, double(k % 12)), 3 + double(k % 5),
                                   k % 2 ? -6.0 : 6.0));

    // Two different signals, so a mix-up of the channels shows.
    const std::size_t frames = 30000;
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> samples(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = noise(random) + 0.3f * std::sin(0.013f * float(i));
        samples[2 * i + 1] = i < frames / 2 ? noise(random) : 0.0f;
    }

    std::vector<double> expected(samples.begin(), samples.end());
    for (unsigned c = 0; c < 2; ++c)
        for (const sound::BiquadCoefficients& q : sections) {
            double s1 = 0, s2 = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                const double x = expected[2 * i + c];
                const double y = q.b0 * x + s1;
                s1 = q.b1 * x - q.a1 * y + s2;
                s2 = q.b2 * x - q.a2 * y;
                expected[2 * i + c] = y;
            }
        }

    // Blocks from empty and single frames up to longer than the cascade's own fill; the form
    // this processor runs and the portable one.
    const std::vector<float> input = samples;
    for (auto run : {&sound::runStereoBiquadCascade, &sound::runStereoBiquadCascadePortably}) {
        samples = input;
        std::vector<sound::StereoBiquadState> states(count);
        for (std::size_t at = 0; at < frames;) {
            const std::size_t sizes[] = {0, 1, 2, 7, 31, 64, 1000, 4096};
            const std::size_t n = std::min(sizes[random() % 8], frames - at);
            run(sections.data(), states.data(), count, samples.data() + 2 * at, n);
            at += n;
        }
        double worst = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            worst = std::max(worst, std::fabs(double(samples[i]) - expected[i]));
        EXPECT_LT(worst, 1e-3) << count << " sections, "
                               << (run == &sound::runStereoBiquadCascade ? "dispatched" : "portable");
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, StereoBiquadCascade, ::testing::Values(1, 4, 5, 10, 16, 17, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Sections"; });

} // namespace
