// Gapless playback: a file queued onto a playing stream follows it sample for sample.

#include "SoundTestSupport.h"

#include "sound/Bass.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

TEST(Gapless, AQueuedFileFollowsTheStreamSampleForSample)
{
    DiskDevice device;
    const Samples first = noise(30011, 2, 12000, 21);
    const Samples second = noise(25003, 2, 9000, 22);
    const QString a = device.dir() + "/a.wav", b = device.dir() + "/b.wav";
    const QString mono = device.dir() + "/mono.wav", other = device.dir() + "/48k.wav";
    writeWav(a, first, 2);
    writeWav(b, second, 2);
    writeWav(mono, noise(1000, 1), 1);
    writeWav(other, noise(1000, 2), 2, 48000);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    // The stream is opened but not played, so the refusals below happen before playback.
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)a.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u);

    // Refusals change nothing.
    EXPECT_EQ(BASS_StreamQueueFile(s, mono.toLocal8Bit().constData()), -1);
    // A mono file and a 48 kHz file are both refused as a format mismatch with the 44.1 kHz stereo
    // stream.
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_FORMAT));
    EXPECT_EQ(BASS_StreamQueueFile(s, other.toLocal8Bit().constData()), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_FORMAT));
    EXPECT_EQ(BASS_StreamQueueFile(s, (device.dir() + "/none.wav").toLocal8Bit().constData()), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_FILEOPEN));
    // After the three refusals the length is still the first file's 30011 frames of 4 bytes.
    EXPECT_EQ(BASS_StreamGetLength(s), 30011 * 4);

    // On success the queue call returns the byte position where the queued file starts: the old
    // end, 120044.
    EXPECT_EQ(BASS_StreamQueueFile(s, b.toLocal8Bit().constData()), 30011 * 4);
    // The length grows to both files together: 55014 frames, 220056 bytes.
    EXPECT_EQ(BASS_StreamGetLength(s), (30011 + 25003) * 4);
    EndCounter joins, ends;
    // A position sync at the join must fire exactly once as playback crosses from the first file
    // into the second.
    ASSERT_NE(BASS_ChannelSetSync(s, BASS_SYNC_POS, 30011 * 4, &EndCounter::callback, &joins), 0u);
    ASSERT_NE(BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends), 0u);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(BASS_Start());
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    EXPECT_EQ(joins.calls.load(), 1);
    EXPECT_EQ(BASS_ChannelGetPosition(s), (30011 + 25003) * 4);
    // Once the end has been reached, queueing is refused with the not-available error.
    EXPECT_EQ(BASS_StreamQueueFile(s, b.toLocal8Bit().constData()), -1) << "too late after the end";
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_NOTAVAIL));

    Samples joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    const Samples out = fromFirstSound(device.finish());
    ASSERT_GE(out.size(), joined.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), out.begin())) << "the device got other samples";
    // After both files the device must get only silence: no repeat and no leftover.
    EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(joined.size()), out.end(), [](auto v) { return v == 0; }));
}

// Seeks land in the part that holds the frame; a part reached again starts from its beginning.
TEST(Gapless, SeeksAcrossTheJoinLandOnTheRightFrame)
{
    DiskDevice device;
    const Samples first = noise(20000, 2, 12000, 31);
    const Samples second = noise(20000, 2, 9000, 32);
    const QString a = device.dir() + "/a.wav", b = device.dir() + "/b.wav";
    writeWav(a, first, 2);
    writeWav(b, second, 2);
    ASSERT_TRUE(device.open());
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)a.toLocal8Bit().constData(), 0, 0, 0);
    // The queued file starts at 20000 frames, 80000 bytes.
    ASSERT_EQ(BASS_StreamQueueFile(s, b.toLocal8Bit().constData()), 20000 * 4);
    ASSERT_TRUE(BASS_ChannelSetPosition(s, 25000 * 4)); // into the second file...
    ASSERT_TRUE(BASS_ChannelSetPosition(s, 15000 * 4)); // ...and back into the first
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(BASS_Start());
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    // Playback starts at frame 15000 of the first file and then plays the second file whole, not
    // from the frame 5000 it was earlier sought to.
    Samples expected(first.begin() + 15000 * 2, first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    const Samples out = fromFirstSound(device.finish());
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
}

} // namespace
