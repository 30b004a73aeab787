// A sound file played to the disk speaker, and the tray of drives that have none.

#include "MediaFixtures.h"

#include "media/CdTray.h"
#include "media/MediaPlayer.h"
#include "tools/CdImageWriter.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

using media::MediaPlayer;
using media::Mode;
using mediatest::waitFor;
using testsupport::DiskSpeaker;
using testsupport::StereoSamples;

namespace {

// A 16-bit stereo 44.1 kHz WAV of the tone pattern's second track.
StereoSamples writeWav(const QString& path, std::uint32_t cdFrames)
{
    // Track index 1 is the second track; each element of audio takes two bytes in the file, which
    // is how dataBytes is derived.
    const auto audio = cdimage::expectedTrackAudio(1, 0, cdFrames);
    const auto dataBytes = std::uint32_t(audio.size() * 2);
    QByteArray header(44, '\0');
    // Writes v lowest byte first into width bytes starting at offset at; put(24, 44100, 4) writes
    // 0x44 0xAC 0x00 0x00.
    auto put = [&](int at, std::uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xff);
    };
    header.replace(0, 4, "RIFF");
    // The RIFF size counts the file after its first 8 bytes: the remaining 36 header bytes plus
    // the data.
    put(4, 36 + dataBytes, 4);
    header.replace(8, 8, "WAVEfmt ");
    // A 16-byte PCM fmt chunk (format 1) follows: 2 channels, 44100 Hz, 176400 bytes per second
    // (44100 × 4), and 4-byte frames of two 16-bit samples.
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 176400, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    header.replace(36, 4, "data");
    put(40, dataBytes, 4);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    file.write(reinterpret_cast<const char*>(audio.data()), qint64(dataBytes));
    // Returned after withoutSilentFrames, which is the form the tests compare with
    // speaker.heard().
    return DiskSpeaker::withoutSilentFrames(StereoSamples(audio.begin(), audio.end()));
}

TEST(FilePlay, AWavReachesTheSpeakerExactlyAndPlaysAgainFromTheStartOnceEnded)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("a.wav");
    const StereoSamples source = writeWav(wav, 60);
    DiskSpeaker speaker;
    MediaPlayer player;
    mediatest::Notices ended(player);
    ASSERT_TRUE(player.openFile(wav)) << player.error().toStdString();
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_FALSE(player.playTrack(1));  // not a CD
    ASSERT_TRUE(player.play()) << player.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return ended.ends == 1; }));
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(speaker.heard(), source);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(waitFor([&] { return ended.ends == 2; }));
    EXPECT_EQ(speaker.heard(), source);  // a new device session: the whole file again
}

TEST(FilePlay, StopKeepsThePlaceAndPlayGoesOnFromIt)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("b.wav");
    const StereoSamples source = writeWav(wav, 150);
    // The speaker is paced, so the stop after 300 ms lands partway through the file.
    DiskSpeaker speaker(true);
    MediaPlayer player;
    mediatest::Notices ended(player);
    ASSERT_TRUE(player.openFile(wav));
    ASSERT_TRUE(player.play());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(player.stop());
    const StereoSamples first = speaker.heard();
    // Both bounds show the stop came after some sound had played and before the end of the file.
    ASSERT_GT(first.size(), 0u);
    ASSERT_LT(first.size(), source.size());
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(waitFor([&] { return ended.ends == 1; }));
    // The two sessions joined together equal the file only if play resumed exactly where stop left
    // off, with nothing lost or repeated.
    StereoSamples both = first;
    const StereoSamples rest = speaker.heard();
    both.insert(both.end(), rest.begin(), rest.end());
    EXPECT_EQ(both, source);
}

TEST(FilePlay, FilesThatCannotBePlayedAreRefusedWithAReason)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();
    MediaPlayer player;
    // A missing file and 5000 bytes of junk named .mp3 must both fail to open, leave an error
    // naming the path, leave the player NotReady, and make play refuse.
    for (const QString& path : {dir.filePath("missing.wav"), junk.fileName()}) {
        EXPECT_FALSE(player.openFile(path)) << path.toStdString();
        EXPECT_TRUE(player.error().contains(path));
        EXPECT_EQ(player.mode(), Mode::NotReady);
        EXPECT_FALSE(player.play());
    }
}

// The image drive lives in an inner block so its destructor has run before NoDrives is made; only
// drive 0 exists, so drive 1 is refused.
TEST(Tray, ImageDrivesHaveNoTrayAndMissingDrivesRefuse)
{
    {
        mediatest::ImageDrive drive({10});
        EXPECT_TRUE(media::openTray(0));
        EXPECT_TRUE(media::closeTray(0));
        EXPECT_FALSE(media::openTray(1));
    }
    mediatest::NoDrives none;
    EXPECT_FALSE(media::openTray(0));
    EXPECT_FALSE(media::closeTray(0));
}

} // namespace
