// CD audio from a generated image played to the disk speaker: the exact samples, from the
// chosen track to the end of the disc.

#include "MediaFixtures.h"

#include "media/MediaPlayer.h"


#include <gtest/gtest.h>

#include <thread>

using media::MediaPlayer;
using media::Mode;
using mediatest::ImageDrive;
using mediatest::waitFor;
using testsupport::DiskSpeaker;

namespace {

struct FromTrackCase {
    int track;
    int lastTrack;
};

class FromTrack : public ::testing::TestWithParam<FromTrackCase> {};

TEST_P(FromTrack, PlaysEveryTrackFromTheChosenOneToTheEndOfTheDiscBitExact)
{
    const FromTrackCase c = GetParam();
    // Odd lengths, so a chunk boundary never lines up with a track boundary.
    ImageDrive drive({40, 31, 26, 57, 44});
    DiskSpeaker speaker;
    MediaPlayer player;
    mediatest::Notices ended(player);
    ASSERT_TRUE(player.openCdAudio(0)) << player.error().toStdString();
    EXPECT_EQ(player.mode(), Mode::Stopped);
    ASSERT_TRUE(player.playTrack(c.track)) << player.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return ended.ends == 1; }));
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(speaker.heard(), drive.tracks(c.track, c.lastTrack));
}

INSTANTIATE_TEST_SUITE_P(Media, FromTrack,
                         ::testing::Values(FromTrackCase{4, 5}, FromTrackCase{1, 5}, FromTrackCase{5, 5}));

TEST(CdAudio, PauseAndResumeLoseNothingAndStopEndsWithoutAnEndNotice)
{
    ImageDrive drive({150, 120});
    DiskSpeaker speaker(true);  // at a sound card's pace, so the calls land mid-disc
    MediaPlayer player;
    mediatest::Notices ended(player);
    ASSERT_TRUE(player.openCdAudio(0));
    ASSERT_TRUE(player.playTrack(1));
    EXPECT_EQ(player.mode(), Mode::Playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(player.pause());
    EXPECT_EQ(player.mode(), Mode::Paused);
    EXPECT_FALSE(player.pause());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(player.resume());
    EXPECT_EQ(player.mode(), Mode::Playing);
    ASSERT_TRUE(waitFor([&] { return ended.ends == 1; }));
    EXPECT_EQ(speaker.heard(), drive.tracks(1, 2));
    EXPECT_EQ(ended.modes, (std::vector<Mode>{Mode::Stopped, Mode::Playing, Mode::Paused, Mode::Playing, Mode::Stopped}));

    // Stopped mid-disc: the sound ends there and no end notice comes for it.
    ASSERT_TRUE(player.playTrack(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(player.stop());
    EXPECT_EQ(player.mode(), Mode::Stopped);
    const auto heard = speaker.heard();
    const auto track2 = drive.tracks(2, 2);
    ASSERT_GT(heard.size(), 0u);
    ASSERT_LT(heard.size(), track2.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), track2.begin()));
    EXPECT_FALSE(waitFor([&] { return ended.ends > 1; }, std::chrono::milliseconds(300)));
}

TEST(CdAudio, RefusalsLeaveThePlayerQuiet)
{
    {
        mediatest::NoDrives none;
        MediaPlayer player;
        EXPECT_FALSE(player.openCdAudio(0));
        EXPECT_EQ(player.mode(), Mode::NotReady);
        EXPECT_FALSE(player.playTrack(1));
        EXPECT_FALSE(player.play());
        EXPECT_FALSE(player.pause());
        EXPECT_FALSE(player.resume());
        EXPECT_FALSE(player.stop());
    }
    ImageDrive drive({30, 30});
    MediaPlayer player;
    ASSERT_TRUE(player.openCdAudio(0));
    for (int track : {0, 3, 99, -1})
        EXPECT_FALSE(player.playTrack(track)) << track;
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_FALSE(player.error().isEmpty());
    // The disc goes away: the device is not ready.
    QFile::remove(drive.dir() + "/disc.bin");
    EXPECT_EQ(player.mode(), Mode::NotReady);
    EXPECT_FALSE(player.playTrack(1));
}

} // namespace
