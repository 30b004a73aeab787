// Gapless playback through the window: a next entry of the same rate and channel count follows
// the playing one sample for sample, and the window moves to it as it is heard; any other entry
// follows after the short gap of a new stream. Stop, seeks and Next meanwhile act on the file
// heard. Caught on the SDL disk device at a sound card's pace.

#include "PlayerTestKit.h"

#include "player/PlaylistTexts.h"
#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::size_t Rate = 44100;

Samples joined(const Samples& first, const Samples& second)
{
    Samples both = first;
    both.insert(both.end(), second.begin(), second.end());
    return both;
}

bool endsWith(const Samples& heard, const Samples& tail)
{
    return heard.size() >= tail.size() && std::equal(tail.begin(), tail.end(), heard.end() - std::ptrdiff_t(tail.size()));
}

// What the window showed when the engine reported a join.
struct JoinView {
    int playing = -1;
    int selected = -1;
    QString title;
    std::uint32_t position = 0;
    std::uint32_t length = 0;
};

class Gapless : public ::testing::Test {
protected:
    // A window with `paths` in its list, every join and end counted.
    void open(TForm1& window, const QStringList& paths)
    {
        window.FormShow();
        window.ClearAll1Click();
        window.AddPaths(paths);
        ASSERT_EQ(window.EntryCount(), paths.size());
        TBASSPlayer* player = window.Player();
        // After the window's own handler, so what it shows is seen.
        QObject::connect(player, &TBASSPlayer::joined, &window, [this, &window, player] {
            joins.push_back({window.PlaylistModel().playing(), window.SelectedIndex(), window.windowTitle(),
                             player->GetPosition(), player->GetLength()});
        });
        const auto windowEnd = player->OnPlayEnd;
        player->OnPlayEnd = [this, windowEnd](TBASSPlayer* sender) {
            ++ends;
            windowEnd(sender);
        };
    }

    // Until the last entry has played to its end.
    static bool playsToTheEnd(TForm1& window)
    {
        return waitUntil([&] {
            return window.SelectedIndex() == window.EntryCount() - 1 &&
                   window.Player()->Mode() == TPlayerState::Stopped;
        }, 30000);
    }

    QTemporaryDir files;
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    std::vector<JoinView> joins;
    int ends = 0;
};

TEST_F(Gapless, TwoWavsAreHeardAsTheirConcatenationAndTheWindowMovesOnAtTheJoin)
{
    // The first is longer than the lead, so the next entry is asked for while it plays.
    const Samples a = loudNoise(Rate * 9 / 2, 2, 1), b = loudNoise(Rate * 3 / 2, 2, 2);
    const QString first = writeWav(files.path(), QStringLiteral("a.wav"), a);
    const QString second = writeWav(files.path(), QStringLiteral("b.wav"), b);
    Samples heard;
    {
        DiskDevice device(true);
        TForm1 window({}, programFolder());
        open(window, {first, second});
        window.SelectEntry(0);
        window.spSkinButton2Click();
        ASSERT_TRUE(playsToTheEnd(window));
        ASSERT_EQ(joins.size(), 1u);
        const JoinView& view = joins.front();
        EXPECT_EQ(view.playing, 1);
        EXPECT_EQ(view.selected, 1);
        EXPECT_EQ(view.length, 1500u);
        EXPECT_LT(view.position, 300u);
        const QString song = window.PlaylistModel().at(1).songName;
        EXPECT_TRUE(view.title.startsWith(song + QStringLiteral(" [00:00/00:01] - "))) << view.title.toStdString();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(window.Player()->StreamFileName(), second);
        window.FormClose();
        heard = device.heard();
    }
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_TRUE(heard == joined(a, b)) << "heard " << heard.size() / 2 << " frames of " << (a.size() + b.size()) / 2;
}

TEST_F(Gapless, ANextEntryOfAnotherRateFollowsAfterTheUsualGap)
{
    const Samples a = loudNoise(Rate, 2, 3), b = loudNoise(48000, 2, 4);
    const QString first = writeWav(files.path(), QStringLiteral("a.wav"), a);
    const QString second = writeWav(files.path(), QStringLiteral("b48k.wav"), b, 2, 48000);
    Samples heard;
    {
        DiskDevice device(true);
        TForm1 window({}, programFolder());
        open(window, {first, second});
        window.SelectEntry(0);
        window.spSkinButton2Click();
        ASSERT_TRUE(playsToTheEnd(window));
        EXPECT_TRUE(joins.empty());
        EXPECT_EQ(ends, 2);
        EXPECT_EQ(window.PlaylistModel().playing(), 1);
        EXPECT_EQ(window.samplerate->text(), QStringLiteral("48000Hz"));
        window.FormClose();
        heard = device.heard();
    }
    ASSERT_GT(heard.size(), a.size() + 2);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), heard.begin()));
    EXPECT_EQ(heard[a.size()], 0) << "no gap after the first entry";
    EXPECT_EQ(heard[a.size() + 1], 0);
    // The second, resampled to the device's rate, after the gap.
    EXPECT_GT(heard.size() / 2, std::size_t(Rate * 19 / 10));
}

TEST_F(Gapless, StopBeforeAQueuedJoinEndsTheEntryAndPlayAgainJoinsAfresh)
{
    const Samples a = loudNoise(Rate * 2, 2, 5), b = loudNoise(Rate * 2, 2, 6);
    const QString first = writeWav(files.path(), QStringLiteral("a.wav"), a);
    const QString second = writeWav(files.path(), QStringLiteral("b.wav"), b);
    Samples heard;
    {
        DiskDevice device(true);
        TForm1 window({}, programFolder());
        open(window, {first, second});
        window.SelectEntry(0);
        window.spSkinButton2Click();  // shorter than the lead: b is joined at once
        ASSERT_TRUE(waitUntil([&] { return window.Player()->GetPosition() >= 300; }));
        window.spSkinButton4Click();
        waitUntil([] { return false; }, 2500);  // past where the join would have been heard
        EXPECT_TRUE(joins.empty());
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(window.Player()->Mode(), TPlayerState::Stopped);
        EXPECT_EQ(window.PlaylistModel().playing(), 0);
        EXPECT_EQ(window.Player()->GetLength(), 2000u);
        window.spSkinButton2Click();
        ASSERT_TRUE(playsToTheEnd(window));
        ASSERT_EQ(joins.size(), 1u);
        EXPECT_EQ(joins.front().playing, 1);
        EXPECT_EQ(ends, 1);
        window.FormClose();
        heard = device.heard();
    }
    EXPECT_TRUE(endsWith(heard, joined(a, b)));
}

TEST_F(Gapless, SeeksDuringAQueuedJoinStayWithinTheFileHeard)
{
    const Samples a = loudNoise(Rate * 3, 2, 7), b = loudNoise(Rate * 2, 2, 8);
    const QString first = writeWav(files.path(), QStringLiteral("a.wav"), a);
    const QString second = writeWav(files.path(), QStringLiteral("b.wav"), b);
    Samples heard;
    {
        DiskDevice device(true);
        TForm1 window({}, programFolder());
        open(window, {first, second});
        TBASSPlayer* player = window.Player();
        window.SelectEntry(0);
        window.spSkinButton2Click();
        ASSERT_TRUE(waitUntil([&] { return player->GetPosition() >= 200; }));
        // Within the first file, close to its end: the join still comes, on time.
        window.SeekTo(2600);
        EXPECT_GE(player->GetPosition(), 2600u);
        EXPECT_EQ(player->GetLength(), 3000u);
        ASSERT_TRUE(waitUntil([&] { return !joins.empty(); }, 5000));
        EXPECT_EQ(joins.front().playing, 1);
        EXPECT_LT(joins.front().position, 300u);
        // Within the joined file: its own times.
        window.SeekTo(1000);
        EXPECT_GE(player->GetPosition(), 1000u);
        EXPECT_LT(player->GetPosition(), 1300u);
        EXPECT_EQ(player->GetLength(), 2000u);
        ASSERT_TRUE(playsToTheEnd(window));
        EXPECT_EQ(ends, 1);
        window.FormClose();
        heard = device.heard();
    }
    EXPECT_TRUE(endsWith(heard, Samples(b.begin() + std::ptrdiff_t(Rate * 2), b.end())));
}

TEST_F(Gapless, NextDuringAQueuedJoinPlaysTheNextEntryWholeAndJoinsTheOneAfter)
{
    const Samples a = loudNoise(Rate * 2, 2, 9), b = loudNoise(Rate * 2, 2, 10), c = loudNoise(Rate, 2, 11);
    const QStringList paths = {writeWav(files.path(), QStringLiteral("a.wav"), a),
                               writeWav(files.path(), QStringLiteral("b.wav"), b),
                               writeWav(files.path(), QStringLiteral("c.wav"), c)};
    Samples heard;
    {
        DiskDevice device(true);
        TForm1 window({}, programFolder());
        open(window, paths);
        window.SelectEntry(0);
        window.spSkinButton2Click();
        ASSERT_TRUE(waitUntil([&] { return window.Player()->GetPosition() >= 300; }));
        window.spSkinButton5Click();
        EXPECT_EQ(window.PlaylistModel().playing(), 1);
        EXPECT_LT(window.Player()->GetPosition(), 300u);
        ASSERT_TRUE(playsToTheEnd(window));
        // One join, b into c, heard once b had played whole.
        ASSERT_EQ(joins.size(), 1u);
        EXPECT_EQ(joins.front().playing, 2);
        EXPECT_EQ(joins.front().length, 1000u);
        EXPECT_EQ(ends, 1);
        window.FormClose();
        heard = device.heard();
    }
    EXPECT_TRUE(endsWith(heard, joined(b, c)));
}

} // namespace
