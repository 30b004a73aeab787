// What reaches the (file-backed) speaker: a playlist of every format played through with the
// automatic advance, and the equalizer, echo, reverb and flanger measured in the output.

#include "PlayerTestKit.h"

#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Every file made here is 44.1 kHz stereo, so sample count / 2 / Rate gives seconds.
constexpr double Rate = 44100.0;

class Playback : public ::testing::Test {
protected:
    // Plays one file with the given effects on the engine alone and answers what was heard.
    Samples playThrough(const QString& path, std::uint8_t effects, const std::array<float, 10>& gains = {})
    {
        // Made before the player and read after the player's scope ends, so heard() sees
        // everything it wrote; not real time, so the sound plays as fast as the device allows.
        DiskDevice device(false);
        {
            TBASSPlayer player(nullptr, programFolder());
            bool ended = false;
            // Whether the end came within 20 s is not checked; a short or empty capture fails the
            // callers' size checks instead.
            player.OnPlayEnd = [&](TBASSPlayer*) { ended = true; };
            player.SetEQGains(gains);
            player.SetEffects(effects);
            // On failure the empty result fails those same size checks.
            if (!player.Open(path))
                return {};
            player.Play();
            waitUntil([&] { return ended; }, 20000);
        }
        return device.heard();
    }

    QTemporaryDir files;
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
};

TEST_F(Playback, PlaylistOfEveryFormatPlaysInOrderOnceWithTheAutomaticAdvance)
{
    // The frequencies are 200 Hz apart, so the strongest tone in a window tells which track is
    // sounding.
    const struct {
        const char* name;
        int hz;
    } tracks[] = {{"1.wav", 300}, {"2.mp3", 500}, {"3.ogg", 700}, {"4.wma", 900}, {"5.flac", 1100}};
    QStringList paths;
    for (const auto& t : tracks) {
        paths << makeTone(files.path(), QString::fromLatin1(t.name), t.hz, 1.0);
        ASSERT_FALSE(paths.last().isEmpty()) << t.name;
    }
    Samples heard;
    {
        // Unlike playThrough, this device runs in real time.
        DiskDevice device(true);
        {
            TForm1 window({}, programFolder());
            window.FormShow();
            window.AddPaths(paths);
            ASSERT_EQ(window.EntryCount(), 5);
            window.SelectEntry(0);
            window.spSkinButton2Click();
            // Five one-second tracks get up to 30 s to reach the last entry and stop.
            ASSERT_TRUE(waitUntil(
                [&] { return window.SelectedIndex() == 4 && window.Player()->Mode() == TPlayerState::Stopped; },
                30000));
            waitUntil([] { return false; }, 300);  // nothing more may start
            EXPECT_EQ(window.Player()->Mode(), TPlayerState::Stopped);
            window.FormClose();
        }
        heard = device.heard();
    }
    EXPECT_TRUE(desktop.boxes.empty());

    // Which track sounds in each 2048-frame window, runs of the same track collapsed.
    std::vector<std::pair<int, std::size_t>> runs;  // track index, frames
    const std::size_t window = 2048;
    // A window is used only when all of its frames exist, two samples per frame.
    for (std::size_t first = 0; (first + window) * 2 <= heard.size(); first += window) {
        int best = -1;
        // The tones are at amplitude 0.5, so a sounding track reads about 0.5; windows where every
        // track reads at most 0.05, such as silence, are skipped.
        double bestLevel = 0.05;
        for (int i = 0; i < 5; ++i) {
            const double level = toneLevel(heard, first, window, tracks[i].hz);
            if (level > bestLevel) {
                best = i;
                bestLevel = level;
            }
        }
        if (best < 0)
            continue;
        // A track that repeated or played out of order would add runs and fail the count of five.
        if (runs.empty() || runs.back().first != best)
            runs.push_back({best, 0});
        runs.back().second += window;
    }
    ASSERT_EQ(runs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(runs[size_t(i)].first, i);
        // For example, 21 windows of 2048 frames make 43008 frames, or 0.975 s, which is within
        // 0.12 s of one second.
        EXPECT_NEAR(double(runs[size_t(i)].second) / Rate, 1.0, 0.12) << tracks[i].name;
    }
}

TEST_F(Playback, EqualizerRaisesTheOneKilohertzBandByTwelveDecibels)
{
    // volume=0.2 brings the 0.5 sine down to 0.1, which is the expected flat level, and leaves
    // room for +12 dB (about ×4, so 0.4) without clipping.
    const QString tone = makeTone(files.path(), QStringLiteral("1k.wav"), 1000, 2.0,
                                  {QStringLiteral("-af"), QStringLiteral("volume=0.2")});
    const Samples flat = playThrough(tone, 0);
    std::array<float, 10> gains{};
    gains[4] = 12.0f;
    const Samples raised = playThrough(tone, EffectEqualizer, gains);
    // The measurement runs from frame 22050 to 66150 (0.5 s to 1.5 s), so each capture must hold
    // more than 1.5 s of stereo.
    ASSERT_GT(flat.size(), std::size_t(2 * Rate * 1.5));
    ASSERT_GT(raised.size(), std::size_t(2 * Rate * 1.5));
    const double before = toneLevel(flat, 22050, 44100, 1000);
    const double after = toneLevel(raised, 22050, 44100, 1000);
    EXPECT_NEAR(before, 0.1, 0.01);
    // +12 dB is an amplitude ratio of about 3.98.
    EXPECT_NEAR(20 * std::log10(after / before), 12.0, 1.5);
    // The same gain with the equalizer off changes nothing.
    const double off = toneLevel(playThrough(tone, 0, gains), 22050, 44100, 1000);
    EXPECT_NEAR(20 * std::log10(off / before), 0.0, 0.3);
}

TEST_F(Playback, EchoAndReverbLeaveATailAfterTheSound)
{
    // A 0.5 s burst followed by 2 s of silence; heard() drops trailing zeros, so the dry length is
    // about 0.5 s and only an effect's non-zero tail makes it longer.
    const QString burst = makeTone(files.path(), QStringLiteral("burst.wav"), 440, 0.5,
                                   {QStringLiteral("-af"), QStringLiteral("volume=0.6,apad=pad_dur=2")});
    const double dry = double(playThrough(burst, 0).size()) / 2 / Rate;
    const double echo = double(playThrough(burst, EffectEcho).size()) / 2 / Rate;
    const double reverb = double(playThrough(burst, EffectReverb).size()) / 2 / Rate;
    EXPECT_NEAR(dry, 0.5, 0.05);
    EXPECT_GT(echo, dry + 0.2);
    EXPECT_GT(reverb, dry + 0.2);
}

TEST_F(Playback, FlangerSweepsNotchesThroughASteadyTone)
{
    const QString tone = makeTone(files.path(), QStringLiteral("steady.wav"), 1000, 2.0,
                                  {QStringLiteral("-af"), QStringLiteral("volume=0.6")});
    // The highest over the lowest RMS of 1024-frame blocks, from 0.1 s up to frame 80000; a 1 kHz
    // tone fits about 23.2 cycles in a block, so a dry tone stays close to 1.
    const auto spread = [](const Samples& heard) {
        double low = 1, high = 0;
        for (std::size_t first = 4410; (first + 1024) * 2 <= heard.size() && first < 80000; first += 1024) {
            const double level = rmsLevel(heard, first, 1024);
            low = std::min(low, level);
            high = std::max(high, level);
        }
        // The floor keeps a block of pure silence from dividing by zero.
        return high / std::max(low, 1e-6);
    };
    const Samples dry = playThrough(tone, 0);
    const Samples flanged = playThrough(tone, EffectFlanger);
    // The flanged capture must reach frame 80000 so that spread covers its whole range.
    ASSERT_GT(flanged.size(), std::size_t(2 * 80000));
    EXPECT_LT(spread(dry), 1.1);
    EXPECT_GT(spread(flanged), 3.0);
}

} // namespace
