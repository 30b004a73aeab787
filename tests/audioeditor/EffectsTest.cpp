// The editor's effects on documents, against analytic expectations: exact gain operations,
// filter responses from the closed-form Butterworth curves, the FFT filter's bands, Stretch,
// Delay, channel mixing, Delete Silence, and each effect touching only its selection.
#include "DocumentFixture.h"

#include "audioeditor/effects/EffectCommand.h"
#include "audioeditor/effects/FftFilter.h"
#include "audioeditor/effects/Silence.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audioeditor;
using namespace audioeditor::effects;
using namespace editortest;

namespace {

constexpr int kRate = 44100;

std::vector<float> sine(double hz, std::int64_t frames, double amplitude = 0.5, int rate = kRate)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i)
        out[std::size_t(i)] = float(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    return out;
}

DocumentState run(const DocumentState& state, const QString& call, std::optional<FrameRange> selection = {})
{
    return EffectCommand::apply(state, EffectCommand::parseCall(call), selection);
}

// The amplitude of a steady sine: RMS × √2 over [from, to).
double amplitude(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(2 * sum / double(to - from));
}

double dB(double ratio)
{
    return 20 * std::log10(ratio);
}

} // namespace

TEST(EditorEffects, GainOperationsAreExact)
{
    StoreFolder folder;
    const Channels model = pattern(2, 100000);
    const DocumentState doc = folder.int16Document(model);

    const Channels amplified = readAll(run(doc, QStringLiteral("Amplify:150")));
    const Channels reduced = readAll(run(doc, QStringLiteral("amplify:50")));
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < model[0].size(); ++i) {
            ASSERT_EQ(amplified[c][i], model[c][i] * 1.5f) << i; // float keeps it: no clipping
            ASSERT_EQ(reduced[c][i], model[c][i] * 0.5f) << i;
        }

    EXPECT_EQ(readAll(run(run(doc, QStringLiteral("Invert")), QStringLiteral("Invert"))), model);
    EXPECT_EQ(readAll(run(run(doc, QStringLiteral("Reverse")), QStringLiteral("Reverse"))), model);

    // Fade (0, 100): gain i / (n − 1), from silence on the first frame to unchanged on the last.
    const std::int64_t n = 70000;
    const DocumentState ones = folder.floatDocument({std::vector<float>(std::size_t(n), 1.0f)});
    const std::vector<float> ramp = readAll(run(ones, QStringLiteral("Fade:0,100")))[0];
    const std::vector<float> down = readAll(run(ones, QStringLiteral("Fade:100,0")))[0];
    for (std::int64_t i = 0; i < n; i += 997) {
        ASSERT_NEAR(ramp[std::size_t(i)], double(i) / double(n - 1), 1e-6) << i;
        ASSERT_NEAR(down[std::size_t(i)], 1 - double(i) / double(n - 1), 1e-6) << i;
    }
    EXPECT_EQ(ramp.front(), 0.0f);
    EXPECT_EQ(ramp.back(), 1.0f);

    // 340 ms at 44.1 kHz.
    const DocumentState longer = run(doc, QStringLiteral("InsertSilence:340"), FrameRange{5000, 5000});
    EXPECT_EQ(longer.length(), 100000 + 14994);
    EXPECT_EQ(readAll(longer)[1][5000 + 14993], 0.0f);
    EXPECT_EQ(readAll(longer)[1][5000 + 14994], model[1][5000]);
}

TEST(EditorEffects, NormalizeReachesItsLevel)
{
    StoreFolder folder;
    Channels model = {sine(1000, 200000, 0.3), sine(500, 200000, 0.1)};
    model[0][123457] = -0.45f; // the peak, in the middle of a block
    const DocumentState doc = folder.floatDocument(model);
    const auto peakOf = [](const std::vector<float>& x) {
        float p = 0;
        for (float v : x)
            p = std::max(p, std::fabs(v));
        return p;
    };

    // Together (the menu's flag): one gain, the loudest channel's peak at 80 %.
    const Channels together = readAll(run(doc, QStringLiteral("Normalize:80,1")));
    EXPECT_NEAR(dB(peakOf(together[0]) / 0.8), 0, 0.01);
    EXPECT_NEAR(together[1][1000] / model[1][1000], 0.8 / 0.45, 1e-4);
    // Separately: each channel's own peak at 80 %.
    const Channels apart = readAll(run(doc, QStringLiteral("Normalize:80,0")));
    EXPECT_NEAR(dB(peakOf(apart[0]) / 0.8), 0, 0.01);
    EXPECT_NEAR(dB(peakOf(apart[1]) / 0.8), 0, 0.01);
    // Silence stays silence.
    const DocumentState quiet = folder.floatDocument({std::vector<float>(1000, 0.0f)});
    EXPECT_EQ(readAll(run(quiet, QStringLiteral("Normalize:80,1")))[0], std::vector<float>(1000, 0.0f));
}

// A second-order Butterworth low pass made by the bilinear transform answers
// |H(f)|² = 1 / (1 + (tan(πf/fs) / tan(πfc/fs))⁴); the high pass the same with the ratio turned
// over. Sines at half, one and two times the corner must come out at those levels.
TEST(EditorEffects, FiltersMatchTheAnalyticResponse)
{
    StoreFolder folder;
    struct Case {
        const char* call;
        double corner;
        bool lowPass;
    };
    const Case cases[] = {{"LowPass:882,100", 882, true}, {"HighPass:441,100", 441, false}};
    for (const Case& c : cases) {
        for (double multiple : {0.5, 1.0, 2.0}) {
            const double f = c.corner * multiple;
            const DocumentState doc = folder.floatDocument({sine(f, kRate)});
            const std::vector<float> out = readAll(run(doc, QString::fromLatin1(c.call)))[0];
            double ratio = std::tan(M_PI * f / kRate) / std::tan(M_PI * c.corner / kRate);
            if (!c.lowPass)
                ratio = 1 / ratio;
            const double expected = -10 * std::log10(1 + std::pow(ratio, 4));
            const double measured = dB(amplitude(out, kRate / 4, kRate) / 0.5);
            EXPECT_NEAR(measured, expected, 0.5) << c.call << " at " << f << " Hz";
        }
    }
    // Depth is the wet/dry mix: 0 changes nothing.
    const Channels model = {sine(3000, 5000)};
    EXPECT_EQ(readAll(run(folder.floatDocument(model), QStringLiteral("LowPass:882,0"))), model);
}

TEST(EditorEffects, FftFilterAppliesItsTablePerBand)
{
    StoreFolder folder;
    const std::vector<float> table = FftFilter::presetTable();
    ASSERT_EQ(table.size(), 512u);
    EXPECT_FLOAT_EQ(table[0], 0.5f);
    EXPECT_FLOAT_EQ(table[100], 1.0f);
    EXPECT_FLOAT_EQ(table[511], 1.5f);
    for (int band : {4, 40, 100, 250, 500}) {
        const double f = band * double(kRate) / FftFilter::kFrame; // the band's centre
        const DocumentState doc = folder.floatDocument({sine(f, kRate)});
        const std::vector<float> out = readAll(run(doc, QStringLiteral("FFTFilter")))[0];
        EXPECT_NEAR(dB(amplitude(out, 4096, kRate - 4096) / 0.5), dB(table[std::size_t(band)]), 0.1) << band;
    }
    // A table of ones gives the input back, in time: the window reconstructs exactly.
    const Channels model = pattern(1, 30000);
    QString ones = QStringLiteral("FFTFilter:1");
    for (int i = 1; i < FftFilter::kBands; ++i)
        ones += QStringLiteral(",1");
    const std::vector<float> same = readAll(run(folder.int16Document(model), ones))[0];
    for (std::size_t i = 0; i < model[0].size(); ++i)
        ASSERT_NEAR(same[i], model[0][i], 2e-6) << i;
}

TEST(EditorEffects, StretchChangesLengthNotPitch)
{
    StoreFolder folder;
    const std::int64_t frames = 2 * kRate;
    const DocumentState doc = folder.floatDocument({sine(440, frames), sine(440, frames)});
    for (double percent : {120.0, 80.0}) {
        const DocumentState out = run(doc, QStringLiteral("Stretch:%1").arg(percent));
        EXPECT_NEAR(double(out.length()), frames * percent / 100, frames * percent / 100 * 0.005);
        // The pitch: rising zero crossings over the steady middle second.
        const std::vector<float> x = readAll(out)[1];
        const std::size_t from = std::size_t(out.length() / 4), to = from + kRate;
        int rising = 0;
        for (std::size_t i = from; i + 1 < to; ++i)
            rising += x[i] <= 0 && x[i + 1] > 0;
        EXPECT_NEAR(rising, 440, 2) << percent;
    }
}

TEST(EditorEffects, DelayEchoesAnImpulseAtItsTime)
{
    StoreFolder folder;
    std::vector<float> x(std::size_t(kRate), 0.0f);
    x[1000] = 0.5f;
    const std::vector<float> out = readAll(run(folder.floatDocument({x}), QStringLiteral("Delay:120,80,10")))[0];
    const std::size_t d = std::size_t(0.120 * kRate); // 5292 frames
    EXPECT_EQ(out[1000], 0.5f);
    EXPECT_FLOAT_EQ(out[1000 + d], 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(out[1000 + 2 * d], 0.5f * 0.8f * 0.1f);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i < 1000 || (i - 1000) % d != 0) {
            ASSERT_EQ(out[i], 0.0f) << i; // nothing but the echoes
        }
}

TEST(EditorEffects, MixStereoChannelsFollowsItsFourLevels)
{
    StoreFolder folder;
    const std::vector<float> s = sine(300, 10000), zero(10000, 0.0f);
    // (left, left-and-right, right-and-left, right) = (30, 40, 40, 30), the dialog's presets.
    const Channels fromLeft = readAll(run(folder.floatDocument({s, zero}), QStringLiteral("MixChannels:30,40,40,30")));
    const Channels fromRight = readAll(run(folder.floatDocument({zero, s}), QStringLiteral("MixChannels:30,40,40,30")));
    for (std::size_t i = 0; i < s.size(); i += 7) {
        ASSERT_FLOAT_EQ(fromLeft[0][i], 0.3f * s[i]);  // left keeps 30 % of itself
        ASSERT_FLOAT_EQ(fromLeft[1][i], 0.4f * s[i]);  // right takes 40 % of the left
        ASSERT_FLOAT_EQ(fromRight[0][i], 0.4f * s[i]); // left takes 40 % of the right
        ASSERT_FLOAT_EQ(fromRight[1][i], 0.3f * s[i]); // right keeps 30 % of itself
    }
    EXPECT_THROW(run(folder.floatDocument({s}), QStringLiteral("MixChannels:30,40,40,30")), EditOps::EditError);
}

TEST(EditorEffects, DeleteSilenceCutsOnlyLongQuietRuns)
{
    StoreFolder folder;
    const std::int64_t minimum = std::llround(Silence::kMinimumMs * kRate / 1000);
    const float quiet = float(std::pow(10.0, Silence::kThresholdDb / 20)) * 0.9f; // just under
    std::vector<float> left, right;
    const auto add = [&](std::int64_t n, bool loud) {
        const std::vector<float> tone = sine(1000, n);
        for (std::int64_t i = 0; i < n; ++i) {
            // The tone never crosses zero, so the quiet runs are exactly the ones made here.
            left.push_back(loud ? 0.3f + tone[std::size_t(i)] / 2 : quiet);
            right.push_back(loud ? -0.3f - tone[std::size_t(i)] / 2 : -quiet);
        }
    };
    add(20000, true);
    add(minimum + 500, false); // long enough: goes
    add(20000, true);
    add(minimum - 1, false); // a pause: stays
    add(20000, true);
    const DocumentState out = run(folder.floatDocument({left, right}), QStringLiteral("DeleteSilence"));
    ASSERT_EQ(out.length(), std::int64_t(left.size()) - (minimum + 500));
    std::vector<float> expected(left.begin(), left.begin() + 20000);
    expected.insert(expected.end(), left.begin() + 20000 + minimum + 500, left.end());
    EXPECT_EQ(readAll(out)[0], expected); // the rest exactly as it was
    // A tone with a single loud sample inside a long quiet run splits it in two runs.
    std::vector<float> split(std::size_t(3 * minimum), 0.0f);
    split[std::size_t(minimum) + 10] = 0.5f;
    EXPECT_EQ(run(folder.floatDocument({split}), QStringLiteral("DeleteSilence")).length(), 1);
}

// Every call of the menus with the menus' arguments (depths at their defaults) on a selection:
// the audio before it never changes, the audio after it only under a documented tail, and a
// length-changing call moves the rest without touching it.
TEST(EditorEffects, EachCallActsOnTheSelectionOnly)
{
    StoreFolder folder;
    const Channels model = pattern(2, 200000);
    const DocumentState doc = folder.int16Document(model);
    const FrameRange selection{50000, 120000};
    struct Case {
        const char* call;
        bool tail;
    };
    const Case cases[] = {
        {"InsertSilence:340", false}, {"DeleteSilence", false}, {"Amplify:150", false},  {"Fade:0,100", false},
        {"Stretch:120", false},       {"Stretch:80", false},    {"Normalize:80,1", false}, {"Invert", false},
        {"Flanger:50,40,10,50,5,0", true}, {"Delay:120,80,10", true}, {"Vibrato:40,3,0", false},
        {"Reverb:25,40,8,60,8000,5", true}, {"Reverse", false}, {"Compressor:-40,30,100", false},
        {"Phaser:120,20,50", false}, {"Chorus:50,40,2,40,100,50", true}, {"Notch:441,50", false},
        {"BandPass:441,100", false}, {"HighPass:441,100", false}, {"LowPass:882,100", false},
        {"HighShelf:441,-10,100", false}, {"LowShelf:220.5,-10,100", false}, {"FFTFilter", false},
        {"MixChannels:30,40,40,30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const DocumentState out = run(doc, QString::fromLatin1(c.call), selection);
        const Channels after = readAll(out);
        const std::int64_t delta = out.length() - doc.length();
        EXPECT_EQ(out.selStart, selection.start);
        for (int ch = 0; ch < 2; ++ch) {
            const auto& was = model[std::size_t(ch)];
            const auto& now = after[std::size_t(ch)];
            ASSERT_TRUE(std::equal(was.begin(), was.begin() + selection.start, now.begin()));
            const std::int64_t from = c.tail ? std::int64_t(was.size()) - 10000 : selection.end;
            ASSERT_TRUE(std::equal(was.begin() + from, was.end(), now.begin() + from + delta));
            if (c.tail) { // something was added right after the selection
                EXPECT_FALSE(std::equal(was.begin() + selection.end, was.begin() + selection.end + 100,
                                        now.begin() + selection.end));
            }
        }
    }
}

TEST(EditorEffects, TailsRingPastTheEndOfTheDocument)
{
    StoreFolder folder;
    std::vector<float> x(20000, 0.0f);
    x[19000] = 0.5f;
    const DocumentState out = run(folder.floatDocument({x}), QStringLiteral("Delay:120,80,0"));
    const std::int64_t d = std::llround(0.120 * kRate);
    ASSERT_GE(out.length(), 19000 + d + 1);
    EXPECT_FLOAT_EQ(readAll(out)[0][std::size_t(19000 + d)], 0.4f);
}

TEST(EditorEffects, BadArgumentsAreRefusedWithAReason)
{
    StoreFolder folder;
    const DocumentState doc = folder.floatDocument({sine(100, 1000)});
    const char* bad[] = {"Amplify",         "Amplify:1,2",          "LowPass:30000,100", "Stretch:0",
                         "Delay:120,80,100", "FFTFilter:1,2,3",      "Reverb:25,40,0,60,8000,5",
                         "Compressor:10,30,100"};
    for (const char* call : bad)
        EXPECT_THROW(run(doc, QString::fromLatin1(call)), EditOps::EditError) << call;
    EXPECT_THROW(run(doc, QStringLiteral("Invert"), FrameRange{0, 1001}), EditOps::EditError);
}
