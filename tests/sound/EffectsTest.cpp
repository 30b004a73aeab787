// Effects, DSP callbacks and the spectrum, measured on what reached the device.

#include "SoundTestSupport.h"

#include "sound/Bass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <thread>

using namespace soundtest;

namespace {

// Root mean square of the left channel over frames fromFrame up to, not including, toFrame.
double rms(const Samples& stereo, std::size_t fromFrame, std::size_t toFrame)
{
    double sum = 0;
    for (std::size_t i = fromFrame; i < toFrame; ++i)
        sum += double(stereo[2 * i]) * stereo[2 * i];
    return std::sqrt(sum / double(toFrame - fromFrame));
}

// Plays a WAV of the samples with the effect set up by setup(stream) and returns the device's
// capture from the first sound on.
Samples playThrough(const Samples& source, const std::function<void(HSTREAM)>& setup)
{
    // Every call makes its own device and directory, so several playbacks in one test do not share
    // a capture.
    DiskDevice device;
    const QString wav = device.dir() + "/fx.wav";
    writeWav(wav, source, 2);
    EXPECT_TRUE(device.open());
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    EXPECT_NE(s, 0u);
    // An ASSERT failing inside setup only returns from setup; playback still runs and the test is
    // already marked failed.
    setup(s);
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    EXPECT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    return fromFirstSound(device.finish());
}

struct EqCase {
    double hz;
    double expectedDb;
    double tolerance;
};

class EqualizerBand : public ::testing::TestWithParam<EqCase> {};

TEST_P(EqualizerBand, Plus12DbAt1kHzRaisesOnlyWhatIsNearIt)
{
    const EqCase c = GetParam();
    const std::size_t frames = 44100;
    const Samples source = sine(frames, 2, c.hz, 0.1);
    const Samples out = playThrough(source, [](HSTREAM s) {
        const HFX fx = BASS_ChannelSetFX(s, BASS_FX_PARAMEQ);
        ASSERT_NE(fx, 0u);
        // Centre 1000 Hz, width 5 and +12 dB gain.
        BASS_FXPARAMEQ p{1000.0f, 5.0f, 12.0f};
        ASSERT_TRUE(BASS_FXSetParameters(fx, &p));
        BASS_FXPARAMEQ back{};
        ASSERT_TRUE(BASS_FXGetParameters(fx, &back));
        // Reading the parameters back must return exactly the values set.
        EXPECT_EQ(back.fCenter, 1000.0f);
        EXPECT_EQ(back.fGain, 12.0f);
        BASS_FXPARAMEQ wrong{1000.0f, 5.0f, 40.0f};
        // A 40 dB gain must be refused with the illegal-parameter error.
        EXPECT_FALSE(BASS_FXSetParameters(fx, &wrong));
        EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_ILLPARAM));
    });
    ASSERT_GE(out.size(), 2 * frames);
    // Leave out the first tenth of a second, where the filter settles.
    const double gainDb = 20 * std::log10(rms(out, 4410, frames) / rms(source, 4410, frames));
    EXPECT_NEAR(gainDb, c.expectedDb, c.tolerance) << c.hz << " Hz";
}

// At the centre the full +12 dB (±0.5); at 100 Hz, a decade below, about 0 dB (±1).
INSTANTIATE_TEST_SUITE_P(Effects, EqualizerBand,
                         ::testing::Values(EqCase{1000, 12.0, 0.5}, EqCase{100, 0.0, 1.0}),
                         [](const auto& info) { return std::to_string(int(info.param.hz)) + "Hz"; });

// The player's ten bands at once, boosted and cut: the gain at a frequency is the product of
// the ten peaking filters' analytic responses there.
class TenEqualizerBands : public ::testing::TestWithParam<double> {};

TEST_P(TenEqualizerBands, GainIsTheProductOfTheBandsResponses)
{
    const double hz = GetParam();
    const float centres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    const float widths[10] = {4, 4, 4, 4, 5, 6, 5, 4, 3, 3};
    const float gains[10] = {6, -6, 4, -4, 6, 3, -3, 5, -5, 2};
    double expectedDb = 0;
    for (int k = 0; k < 10; ++k) {
        // w0 is the band's centre and w the test tone, both in radians per sample at 44.1 kHz.
        const double w0 = 2 * M_PI * centres[k] / 44100, w = 2 * M_PI * hz / 44100;
        // The bandwidth term treats width as twelfths of an octave and sets the filter's alpha
        // from it.
        const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * widths[k] / 12 * w0 / std::sin(w0));
        // A is 10^(gain/40), the square root of the linear gain, so the response at the centre is
        // A squared, the full gain.
        const double a = std::pow(10.0, gains[k] / 40.0);
        // z here stands for z^-1 = e^(-jw), so the numerator and denominator are the biquad's
        // polynomials on the unit circle.
        const std::complex<double> z = std::polar(1.0, -w);
        const std::complex<double> h = (1 + alpha * a - 2 * std::cos(w0) * z + (1 - alpha * a) * z * z)
            / (1 + alpha / a - 2 * std::cos(w0) * z + (1 - alpha / a) * z * z);
        // Cascaded filters multiply, so their responses in decibels add.
        expectedDb += 20 * std::log10(std::abs(h));
    }
    const std::size_t frames = 44100;
    const Samples source = sine(frames, 2, hz, 0.1);
    const Samples out = playThrough(source, [&](HSTREAM s) {
        for (int k = 0; k < 10; ++k) {
            // Ten separate filters on the one stream, each with its own parameters.
            const HFX fx = BASS_ChannelSetFX(s, BASS_FX_PARAMEQ);
            ASSERT_NE(fx, 0u);
            BASS_FXPARAMEQ p{centres[k], widths[k], gains[k]};
            ASSERT_TRUE(BASS_FXSetParameters(fx, &p));
        }
    });
    ASSERT_GE(out.size(), 2 * frames);
    // The lowest band rings for a while; measure after the first quarter second.
    const double gainDb = 20 * std::log10(rms(out, 11025, frames) / rms(source, 11025, frames));
    // The measured gain must agree with the computed product within 0.2 dB.
    EXPECT_NEAR(gainDb, expectedDb, 0.2) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Effects, TenEqualizerBands, ::testing::Values(90.0, 1000.0, 4500.0, 11000.0),
                         [](const auto& info) { return std::to_string(int(info.param)) + "Hz"; });

Samples impulse(std::size_t frames, std::size_t at, std::int16_t value)
{
    // Silence except for one frame, where both channels hold value.
    Samples s(frames * 2, 0);
    s[2 * at] = s[2 * at + 1] = value;
    return s;
}

TEST(Effects, EchoRepeatsTheSoundAfterItsDelayWithTheFeedback)
{
    // A 16000 impulse at frame 100; the capture starts at the impulse because leading silence is
    // cut.
    const Samples source = impulse(3 * 44100, 100, 16000);
    const Samples out = playThrough(source, [](HSTREAM s) {
        const HFX fx = BASS_ChannelSetFX(s, BASS_FX_ECHO);
        ASSERT_NE(fx, 0u);
        BASS_FXECHO p{};
        ASSERT_TRUE(BASS_FXGetParameters(fx, &p));
        p.fWetDryMix = 50;
        p.fFeedback = 50;
        p.fLeftDelay = p.fRightDelay = 500;
        ASSERT_TRUE(BASS_FXSetParameters(fx, &p));
    });
    ASSERT_GE(out.size(), 2u * 2 * 44100 + 2);
    // Dry half at 0, the echo at 500 ms, each repeat half the one before; silence between.
    const std::map<std::size_t, int> expected = {{0, 8000}, {22050, 8000}, {44100, 4000}, {66150, 2000}};
    for (std::size_t i = 0; i < 2 * 44100; ++i) {
        const auto it = expected.find(i);
        const int want = it == expected.end() ? 0 : it->second;
        // ASSERT stops at the first frame off by more than 1, so one bad frame is reported instead
        // of thousands.
        ASSERT_NEAR(out[2 * i], want, 1) << "frame " << i;
        ASSERT_NEAR(out[2 * i + 1], want, 1) << "frame " << i;
    }
}

TEST(Effects, ReverbLeavesATailThatDiesAwayInItsReverbTime)
{
    const Samples source = impulse(2 * 44100, 100, 20000);
    const Samples out = playThrough(source, [](HSTREAM s) {
        const HFX fx = BASS_ChannelSetFX(s, BASS_FX_REVERB);
        ASSERT_NE(fx, 0u);
        BASS_FXREVERB p{0, 0, 1000, 0.1f};
        ASSERT_TRUE(BASS_FXSetParameters(fx, &p));
    });
    // At least one and a half seconds of stereo, enough for the late window up to frame 55125.
    ASSERT_GE(out.size(), 2u * 44100 * 3 / 2);
    const double early = rms(out, 2205, 13230);    // 50..300 ms
    const double late = rms(out, 44100, 55125);    // 1..1.25 s
    EXPECT_GT(early, 50.0) << "an audible tail";
    // The early tail must be at least 30 dB above the late one; max with 1e-3 keeps a silent late
    // window from dividing by zero.
    EXPECT_GT(20 * std::log10(early / std::max(late, 1e-3)), 30.0) << "it decays";
}

// At the player's settings (0 dB in, 0 dB mix, 1000 ms, ratio 0.1) the reverb keeps the overall
// level within a decibel of the dry sound, for noise as for tones, so loud music does not clip.
TEST(Effects, ReverbKeepsTheLevelOfTheDrySound)
{
    const std::size_t frames = 3 * 44100;
    Samples chord = sine(frames, 2, 220, 6000);
    const Samples fifth = sine(frames, 2, 330, 5000);
    const Samples hiss = noise(frames, 2, 3000, 9);
    // The sum of the two tones and the noise is written back into chord, so the mixed source is
    // ready for the list below.
    for (std::size_t i = 0; i < chord.size(); ++i)
        chord[i] = std::int16_t(chord[i] + fifth[i] + hiss[i]);
    const std::vector<std::pair<const char*, Samples>> sources = {
        {"noise", noise(frames, 2, 12000, 4)}, {"chord over noise", chord}, {"low tone", sine(frames, 2, 110, 12000)}};
    for (const auto& [name, source] : sources) {
        const Samples out = playThrough(source, [](HSTREAM s) {
            const HFX fx = BASS_ChannelSetFX(s, BASS_FX_REVERB);
            ASSERT_NE(fx, 0u);
            BASS_FXREVERB p{0, 0, 1000, 0.1f};
            ASSERT_TRUE(BASS_FXSetParameters(fx, &p));
        });
        ASSERT_GE(out.size(), source.size()) << name;
        // After the tail has built up, to the end of the dry sound.
        const double dry = rms(source, 44100, frames);
        const double wet = rms(out, 44100, frames);
        const double db = 20 * std::log10(wet / dry);
        EXPECT_NEAR(db, 0.0, 1.0) << name;
        // Writes the measured decibels into the test report for each source, passing or not.
        RecordProperty(name, std::to_string(db));
    }
}

// A DSP callback that turns the sound upside down (16-bit stereo in place).
void invert(HDSP, uint32_t, void* buffer, uint32_t length, void* user)
{
    // The length is in bytes; with 16-bit samples there are length / 2 values.
    auto* samples = static_cast<std::int16_t*>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i)
        samples[i] = std::int16_t(-std::max<int>(samples[i], -32767));
    // The user pointer is the test's counter; counting shows the callback was really called.
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

TEST(Effects, ADspCallbackChangesTheSoundInPlace)
{
    std::atomic<int> calls{0};
    const Samples source = noise(20000, 2, 10000, 21);
    const Samples out = playThrough(source, [&](HSTREAM s) { ASSERT_NE(BASS_ChannelSetDSP(s, &invert, &calls), 0u); });
    ASSERT_GE(out.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(out[i], -source[i]) << i;
    EXPECT_GT(calls.load(), 0);
}

TEST(Effects, SpectrumAndLevelOfA1kHzSine)
{
    DiskDevice device(true);
    const QString wav = device.dir() + "/sine.wav";
    writeWav(wav, sine(3 * 44100, 2, 1000, 0.5), 2);
    ASSERT_TRUE(device.open());
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    // Waits until 4 * 8192 bytes, 8192 frames, have passed, so the spectrum sees steady sound
    // rather than the start.
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > 4 * 8192; }));
    float fft[256];
    // A 512-point FFT returns 256 magnitudes, 256 * 4 bytes.
    ASSERT_EQ(BASS_ChannelGetData(s, fft, BASS_DATA_FFT512), 256 * sizeof(float));
    const auto peak = std::max_element(fft, fft + 256) - fft;
    // Bins are 44100 / 512 = 86.1 Hz wide, so 1000 Hz falls between bins 11 and 12.
    EXPECT_TRUE(peak == 11 || peak == 12) << peak; // 1000 Hz / (44100 / 512) = 11.6
    EXPECT_GT(fft[peak], 0.4f);
    EXPECT_LT(fft[peak], 0.52f);
    // Bin 100 is about 8.6 kHz, far from the tone, and must be nearly empty.
    EXPECT_LT(fft[100], 0.001f);
    const uint32_t level = BASS_ChannelGetLevel(s);
    // The level packs left in the low 16 bits and right in the high 16; a half-scale sine should
    // read about 16384 in each.
    EXPECT_NEAR(double(level & 0xFFFF), 0.5 * 32767, 200);
    EXPECT_NEAR(double(level >> 16), 0.5 * 32767, 200);
    BASS_ChannelStop(s);
    // A stopped channel gives -1 as the level, with the not-playing error.
    EXPECT_EQ(BASS_ChannelGetLevel(s), uint32_t(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_NOPLAY));
}

} // namespace
