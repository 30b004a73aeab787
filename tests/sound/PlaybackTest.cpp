// Playback through libbass.so to the SDL disk device: the exact bytes that reach the device.

#include "SoundTestSupport.h"

#include "sound/Bass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace soundtest;

namespace {

// Copies the interleaved samples of the frames from fromFrame up to but not including toFrame,
// scaling frame indices by the channel count. For example, stereo frames 2 to 5 are elements 4 to
// 9. There is no bounds check, so toFrame must not pass the end of the buffer.
Samples slice(const Samples& s, std::size_t fromFrame, std::size_t toFrame, unsigned channels = 2)
{
    return Samples(s.begin() + std::ptrdiff_t(fromFrame * channels), s.begin() + std::ptrdiff_t(toFrame * channels));
}

// A 30000-frame stereo file reports 30000 * 4 bytes as its length and end position, because each
// frame holds two 16-bit samples. Trimmed to its first sound, the capture starts with every source
// sample and holds only zeros after them. noise() never yields a zero sample, so the trim cannot
// cut into the file.
TEST(Playback, AWavPlayedToItsEndReachesTheDeviceExactlyThenSilence)
{
    DiskDevice device;
    const Samples source = noise(30000, 2);
    const QString wav = device.dir() + "/a.wav";
    writeWav(wav, source, 2);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_StreamGetLength(s), 30000 * 4);
    EXPECT_EQ(BASS_ChannelGetFlags(s), 0u); // 16-bit stereo
    EndCounter ends;
    // The sync is set before playing, so it already exists when the stream reaches its end.
    ASSERT_NE(BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends), 0u);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(BASS_Start());
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    EXPECT_EQ(BASS_ChannelIsActive(s), uint32_t(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ChannelGetPosition(s), 30000 * 4);
    // This gives the device time to write frames after the file, so the capture is longer than the
    // source and the silence check has frames to inspect.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Samples out = fromFirstSound(device.finish());
    ASSERT_GT(out.size(), source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin())) << "the device got other samples";
    EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(source.size()), out.end(), [](auto v) { return v == 0; }));
}

TEST(Playback, PauseSeekStopAndResumeKeepBytePositionsExact)
{
    DiskDevice device(true); // at a sound card's pace, so the calls land mid-file
    const std::size_t frames = 100000;
    const Samples source = noise(frames, 2, 12000, 7);
    const QString wav = device.dir() + "/b.wav";
    writeWav(wav, source, 2);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(BASS_Start());
    // 4 * 4096 bytes is 4096 frames, so the pause lands inside the 100000-frame file.
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > 4 * 4096; }));
    ASSERT_TRUE(BASS_ChannelPause(s));
    EXPECT_EQ(BASS_ChannelIsActive(s), uint32_t(BASS_ACTIVE_PAUSED));
    const int64_t paused = BASS_ChannelGetPosition(s);
    // A paused position is always a whole number of 4-byte frames.
    EXPECT_EQ(paused % 4, 0);
    EXPECT_FALSE(BASS_ChannelResume(BASS_StreamCreate(44100, 0, nullptr, nullptr))); // no such handle

    // Seek while paused: the position is the one asked for, to the byte.
    const int64_t seekTo = 60000 * 4;
    ASSERT_TRUE(BASS_ChannelSetPosition(s, seekTo));
    EXPECT_EQ(BASS_ChannelGetPosition(s), seekTo);
    // One frame past the end, 100001 * 4 = 400004 bytes, is refused, and the error code names the
    // position.
    EXPECT_FALSE(BASS_ChannelSetPosition(s, int64_t(frames + 1) * 4));
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_POSITION));
    ASSERT_TRUE(BASS_ChannelResume(s));
    // Waiting 4096 frames past the seek point makes sure some sound from the new position plays
    // before the stop.
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > seekTo + 4 * 4096; }));

    // Stop keeps the position; playing again goes on from it.
    ASSERT_TRUE(BASS_ChannelStop(s));
    EXPECT_EQ(BASS_ChannelIsActive(s), uint32_t(BASS_ACTIVE_STOPPED));
    const int64_t stopped = BASS_ChannelGetPosition(s);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    const Samples out = device.finish();

    // With the silence while paused taken out, the device heard the file up to the pause
    // position and then from the seek position to the end: nothing lost, nothing twice.
    Samples heard;
    // Joining the runs drops the silence written while paused. This works because noise() never
    // produces a zero frame inside the file.
    for (const Samples& run : soundRuns(out))
        heard.insert(heard.end(), run.begin(), run.end());
    // Positions are in bytes, so dividing by 4 gives stereo frames.
    Samples expected = slice(source, 0, std::size_t(paused / 4));
    const Samples rest = slice(source, std::size_t(seekTo / 4), frames);
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The size is compared first, so a lost or doubled stretch shows up as a length mismatch, not
    // only as unequal data.
    EXPECT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(heard == expected);
    // This shows playback moved on after the resume, so the replay started past the seek point.
    EXPECT_GT(stopped, seekTo);
}

// The 30 ms wait after each end sync checks that no second call follows. Because the device is not
// paced, that wait also fills the capture with silence, which splits it into one run per play.
TEST(Playback, EndSyncFiresOncePerPlayAndPlayingAgainStartsFromTheTop)
{
    DiskDevice device;
    const Samples source = noise(5000, 2, 9000, 3);
    const QString wav = device.dir() + "/c.wav";
    writeWav(wav, source, 2);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    BASS_Start();
    for (int play = 1; play <= 2; ++play) {
        ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
        ASSERT_TRUE(waitFor([&] { return ends.calls.load() == play; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(ends.calls.load(), play);
    }
    const auto runs = soundRuns(device.finish());
    // Exactly two runs, each equal to the whole source, means each play started from the first
    // frame and ran to the end.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], source);
    EXPECT_EQ(runs[1], source);
}

// left and right are the expected gains of each side after the stream and channel volumes and the
// pan are applied.
struct VolumeCase {
    int streamVolume;
    int channelVolume;
    int pan;
    double left;
    double right;
};

void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << "stream " << c.streamVolume << ", channel " << c.channelVolume << ", pan " << c.pan;
}

class Volumes : public ::testing::TestWithParam<VolumeCase> {};

// Each output sample must equal source * gain within one step. For example, stream 80 and channel
// 50 give 0.4, pan 100 gives a left gain of 0 and a right gain of 1, and pan -50 keeps the left
// side full and halves the right.
TEST_P(Volumes, ScaleTheOutput)
{
    const VolumeCase c = GetParam();
    DiskDevice device;
    const Samples source = noise(20000, 2, 12000, 11);
    const QString wav = device.dir() + "/v.wav";
    writeWav(wav, source, 2);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    // Only the stream volume is set here; -1 is passed for the other two global volumes.
    BASS_SetGlobalVolumes(-1, -1, c.streamVolume);
    uint32_t music = 0, sample = 0, stream = 0;
    BASS_GetGlobalVolumes(&music, &sample, &stream);
    EXPECT_EQ(stream, uint32_t(c.streamVolume));
    ASSERT_TRUE(BASS_ChannelSetAttributes(s, -1, c.channelVolume, c.pan));
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    const Samples all = device.finish();
    // With both gains at 0 there is no first sound to trim to, so the whole capture must be zero.
    if (c.left == 0 && c.right == 0) {
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](auto v) { return v == 0; }));
        return;
    }
    const Samples out = fromFirstSound(all);
    ASSERT_GE(out.size(), source.size());
    // The loop steps by one interleaved pair at a time, so i / 2 is the frame number in the
    // failure message.
    for (std::size_t i = 0; i < source.size(); i += 2) {
        ASSERT_NEAR(out[i], source[i] * c.left, 1.0) << "frame " << i / 2;
        ASSERT_NEAR(out[i + 1], source[i + 1] * c.right, 1.0) << "frame " << i / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Playback, Volumes,
                         ::testing::Values(VolumeCase{50, 100, 0, 0.5, 0.5}, VolumeCase{100, 25, 0, 0.25, 0.25},
                                           VolumeCase{80, 50, 0, 0.4, 0.4}, VolumeCase{100, 100, 100, 0.0, 1.0},
                                           VolumeCase{100, 100, -50, 1.0, 0.5}, VolumeCase{0, 100, 0, 0.0, 0.0}));

// For 22050 Hz mono 16-bit data, the length in bytes is frames * 2, which is one second. Half a
// second is 11025 frames * 2 = 22050 bytes. The output must be about 44100 stereo frames, allowing
// 64 frames of tolerance for the rate converter's edges.
TEST(Playback, A22050HzMonoFileComesOutAt44100HzStereoWithTheRightLength)
{
    DiskDevice device;
    const std::size_t frames = 22050; // one second
    const Samples source(frames, 8000); // a level the converter keeps level
    const QString wav = device.dir() + "/m.wav";
    writeWav(wav, source, 1, 22050);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(BASS_ChannelGetFlags(s), uint32_t(BASS_SAMPLE_MONO));
    EXPECT_EQ(BASS_StreamGetLength(s), int64_t(frames) * 2);
    EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(s, BASS_StreamGetLength(s)), 1.0f);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(s, 0.5f), int64_t(frames));
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    const auto runs = soundRuns(device.finish());
    ASSERT_FALSE(runs.empty());
    const Samples& out = runs.front();
    // out holds interleaved stereo samples, so half its size is its frame count.
    EXPECT_NEAR(double(out.size() / 2), 44100.0, 64.0);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        ASSERT_EQ(out[i], out[i + 1]) << "mono reaches both sides alike";
    // Both sides are equal, so it does not matter whether the middle index falls on a left or a
    // right sample.
    EXPECT_NEAR(out[out.size() / 2], 8000, 2); // the level in the middle is the file's
}

// A user stream: the reader is asked for blocks, and a short answer ends the stream after the
// bytes it gave; 8-bit mono data is widened.
struct CountingReader {
    // This is the number of bytes the reader hands out in total.
    std::size_t total;
    // This is the number of bytes handed out so far.
    std::size_t given = 0;
    static uint32_t read(HSTREAM, void* buffer, uint32_t length, void* user)
    {
        auto* self = static_cast<CountingReader*>(user);
        // Once given reaches total, the answer is shorter than asked, down to 0, and that short
        // answer ends the stream.
        const std::size_t n = std::min<std::size_t>(length, self->total - self->given);
        std::memset(buffer, 128 + 64, n); // 8-bit unsigned: +64 is +16384 in 16-bit
        self->given += n;
        return uint32_t(n);
    }
};

// 44100 bytes of 8-bit mono data are 44100 frames. They must arrive as one run of 2 * 44100 16-bit
// samples, each at 16384.
TEST(Playback, AUserStreamPlaysWhatItsReaderGivesAndEndsOnAShortAnswer)
{
    DiskDevice device;
    CountingReader reader{44100};
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreate(44100, BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO, &CountingReader::read, &reader);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(BASS_ChannelGetFlags(s), uint32_t(BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO));
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    EXPECT_EQ(BASS_ChannelGetPosition(s), 44100); // bytes of the stream's own 8-bit format
    // A user stream has no file to seek in, so even a seek to 0 is refused.
    EXPECT_FALSE(BASS_ChannelSetPosition(s, 0));
    const auto runs = soundRuns(device.finish());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], Samples(2 * 44100, 16384));
}

// The plug-in output's reader: a level that the test changes while the stream is stopped.
struct LevelReader {
    // This is atomic because the mixing thread reads it while the test thread changes it.
    std::atomic<std::int16_t> level{1000};
    static uint32_t read(HSTREAM, void* buffer, uint32_t length, void* user)
    {
        auto* samples = static_cast<std::int16_t*>(buffer);
        const std::int16_t v = static_cast<LevelReader*>(user)->level;
        // length is in bytes, so it holds length / 2 samples. Returning the full length means this
        // reader never ends the stream.
        std::fill(samples, samples + length / 2, v);
        return length;
    }
};

// After a stop and a new play, no sample of the old level may follow the first new one. This
// checks that stopping discards the data already read.
TEST(Playback, AStoppedUserStreamPlaysFreshDataFromItsReader)
{
    DiskDevice device;
    ASSERT_TRUE(device.open());
    LevelReader reader;
    const HSTREAM s = BASS_StreamCreate(44100, 0, &LevelReader::read, &reader);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    BASS_Start();
    // This waits until more than 20000 frames have played.
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > 4 * 20000; }));
    ASSERT_TRUE(BASS_ChannelStop(s));
    const int64_t stopped = BASS_ChannelGetPosition(s);
    reader.level = 2000; // as the plug-in output's ring after a seek
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > stopped + 4 * 40000; }));
    // The stream is freed before the device, so finish() only tears down the device.
    BASS_StreamFree(s);
    const Samples out = device.finish();
    const auto firstNew = std::find(out.begin(), out.end(), 2000);
    ASSERT_NE(firstNew, out.end());
    EXPECT_EQ(std::find(firstNew, out.end(), 1000), out.end()) << "old data after the restart";
}

// The checks before the device is opened rely on the library not being initialised yet. A second
// BASS_Init must then be refused while the first is active.
TEST(Playback, VersionInfoAndErrorsAreWhatThePlayerChecks)
{
    EXPECT_EQ(BASS_GetVersion(), 0x00070001u);
    EXPECT_FALSE(BASS_Start());
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_INIT));
    DiskDevice device;
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_ALREADY));
    BASS_INFO info{};
    // size is filled in before the call, and afterwards it must read 48.
    info.size = sizeof info;
    BASS_GetInfo(&info);
    EXPECT_GE(info.dsver, 8u);
    EXPECT_EQ(info.size, 48u);
    EXPECT_EQ(BASS_StreamCreateFile(0, (void*)"/nonexistent/x.wav", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_FILEOPEN));
    // An unknown handle reads as stopped without failing, while asking for its position returns -1
    // and sets the handle error.
    EXPECT_EQ(BASS_ChannelIsActive(12345), uint32_t(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ChannelGetPosition(12345), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_HANDLE));
    // Parts the suite does not use answer with an error and do nothing.
    EXPECT_EQ(BASS_SampleLoad(0, (void*)"x.wav", 0, 0, 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_NOTAVAIL));
    EXPECT_FALSE(BASS_CDInit(nullptr, 0));
    EXPECT_FALSE(BASS_Set3DFactors(1, 1, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_NO3D));
    EXPECT_EQ(BASS_StreamCreateURL("http://127.0.0.1/x", 0, 0, nullptr), 0u);
}

} // namespace

// Quitting while playing: BASS_Free waits for the device period in progress (SDL's audio
// thread sleeps a whole period between calls), so the period stays short whatever the buffer
// length, while the buffer length itself reads back unchanged. The sound still arrives whole
// (the other tests here check it bit for bit); the time Free took is recorded, not asserted
// (bench/bench_sound_quit.sh gives the figure).
TEST(Playback, FreeWhilePlayingWaitsForOneShortPeriodOnly)
{
    // The device runs at a sound card's pace, so a period is in progress when Free is called.
    DiskDevice device(true);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    EXPECT_FLOAT_EQ(BASS_SetBufferLength(0), 0.2f) << "the library's buffer length is kept";
    BASS_INFO info{};
    info.size = sizeof info;
    BASS_GetInfo(&info);
    // The latency, in milliseconds, must be above 0 and at most 50.
    EXPECT_GT(info.latency, 0u);
    EXPECT_LE(info.latency, 50u) << "a device period Free would wait for";
    LevelReader reader;
    const HSTREAM s = BASS_StreamCreate(44100, 0, &LevelReader::read, &reader);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    BASS_Start();
    ASSERT_TRUE(waitFor([&] { return BASS_ChannelGetPosition(s) > 4 * 4410; }));
    // finish() calls BASS_Free, so this interval is the time the library took to shut down while
    // playing.
    const auto before = std::chrono::steady_clock::now();
    const Samples out = device.finish();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    RecordProperty("free_ms", int(took.count()));
    // This checks that the reader's level actually reached the device before the shutdown.
    EXPECT_NE(std::find(out.begin(), out.end(), 1000), out.end());
}

// A 5.1 WAV is heard with its centre and surrounds (-3 dB into their side, LFE left out), as
// the CD writer folds it; the sum is not scaled.
TEST(Playback, SurroundWavIsFoldedIntoTheStereoMix)
{
    DiskDevice device;
    const std::size_t frames = 20000;
    // There are six channels of noise with no zero samples, so the folded output starts at the
    // first sound.
    const Samples source = noise(frames, 6, 6000, 11);
    const QString wav = device.dir() + "/surround.wav";
    writeWav(wav, source, 6);
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    ASSERT_TRUE(BASS_Start());
    ASSERT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    const Samples out = fromFirstSound(device.finish());
    // There must be at least one stereo pair per source frame.
    ASSERT_GE(out.size(), frames * 2);
    const double h = 0.70710678;
    int worst = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t* f = source.data() + i * 6;  // FL FR FC LFE BL BR
        // The expected left side is FL + 0.707 * FC + 0.707 * BL, limited and rounded, and LFE
        // (f[3]) is not used. For example, FL 1000, FC 2000 and BL -400 give 1000 + 1414.2 - 282.8
        // = 2131.4, which rounds to 2131.
        const long left = std::lround(std::clamp(f[0] + h * f[2] + h * f[4], -32768.0, 32767.0));
        const long right = std::lround(std::clamp(f[1] + h * f[2] + h * f[5], -32768.0, 32767.0));
        worst = std::max({worst, int(std::labs(left - out[2 * i])), int(std::labs(right - out[2 * i + 1]))});
    }
    // The output may differ from the double-precision fold by at most one step, which allows for
    // rounding.
    EXPECT_LE(worst, 1);
}
