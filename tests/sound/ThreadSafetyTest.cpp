// Calls from other threads while the mixer runs: freeing and removing are final, and a
// callback may free its own channel.

#include "SoundTestSupport.h"

#include "sound/Bass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace soundtest;

namespace {

// Counts every call, and separately the calls made once `gone` is set; the test sets `gone` right
// after the remove or free returns, so any nonzero callsAfter means a callback ran after it.
struct Watched {
    std::atomic<bool> gone{false};      // set once the free or removal has returned
    std::atomic<int> callsAfter{0};
    std::atomic<int> calls{0};
    void called()
    {
        calls++;
        if (gone)
            callsAfter++;
        std::this_thread::sleep_for(std::chrono::microseconds(300)); // widen the window
    }
};

// Reader callback that fills the whole buffer and reports it full, so the stream never ends on its
// own and only the free stops it.
uint32_t slowReader(HSTREAM, void* buffer, uint32_t length, void* user)
{
    static_cast<Watched*>(user)->called();
    std::memset(buffer, 1, length);
    return length;
}

void watchedDsp(HDSP, uint32_t, void*, uint32_t, void* user) { static_cast<Watched*>(user)->called(); }

TEST(ThreadSafety, NoCallbackRunsAfterTheFreeOrRemovalReturns)
{
    DiskDevice device;
    ASSERT_TRUE(device.open());
    BASS_Start();
    // Over 20 rounds the free falls at different points of the mixing; round % 3 makes the test
    // wait for more than 0, 1 or 2 DSP calls first.
    for (int round = 0; round < 20; ++round) {
        Watched reader, dsp;
        const HSTREAM s = BASS_StreamCreate(44100, 0, &slowReader, &reader);
        ASSERT_NE(s, 0u);
        const HDSP d = BASS_ChannelSetDSP(s, &watchedDsp, &dsp);
        BASS_StreamPlay(s, 0, 0);
        // In round 5, for example, 5 % 3 = 2, so the wait lasts until the DSP has run three times.
        ASSERT_TRUE(waitFor([&] { return dsp.calls.load() > round % 3; }));
        ASSERT_TRUE(BASS_ChannelRemoveDSP(s, d));
        dsp.gone = true;
        BASS_StreamFree(s);
        reader.gone = true;
        // Gives the mixing thread time to run any callback that could still come.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(dsp.callsAfter.load(), 0);
        EXPECT_EQ(reader.callsAfter.load(), 0);
        // A freed handle reports stopped.
        EXPECT_EQ(BASS_ChannelIsActive(s), uint32_t(BASS_ACTIVE_STOPPED));
    }
}

void freeOnEnd(HSYNC, uint32_t channel, uint32_t, void* user)
{
    // The counter rises only after the free has returned, so the test seeing 1 shows the free
    // finished inside the channel's own sync.
    BASS_StreamFree(channel); // on the mixing thread, from the channel's own callback
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

TEST(ThreadSafety, AnEndSyncMayFreeItsOwnChannel)
{
    DiskDevice device;
    const QString wav = device.dir() + "/short.wav";
    writeWav(wav, noise(3000, 2), 2);
    ASSERT_TRUE(device.open());
    std::atomic<int> freed{0};
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    // The sync is set before play, so the end cannot pass unseen.
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &freeOnEnd, &freed);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    ASSERT_TRUE(waitFor([&] { return freed.load() == 1; }));
    // The handle is gone: position reads -1 and the error is BASS_ERROR_HANDLE.
    EXPECT_EQ(BASS_ChannelGetPosition(s), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_HANDLE));
}

TEST(ThreadSafety, ControlCallsFromAnotherThreadWhileTheMixerRuns)
{
    DiskDevice device(true);
    const QString wav = device.dir() + "/long.wav";
    writeWav(wav, noise(4 * 44100, 2), 2);
    ASSERT_TRUE(device.open());
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)wav.toLocal8Bit().constData(), 0, 0, 0);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    std::atomic<bool> stop{false};
    // Hammers the channel with control calls until stop, while the mixer reads from it.
    std::thread gui([&] {
        float fft[256];
        for (int i = 0; !stop; ++i) {
            const HFX fx = BASS_ChannelSetFX(s, BASS_FX_PARAMEQ);
            // For i = 7, the centre is 107 and the gain is 7 % 30 - 15 = -8; the gain runs from
            // -15 to 14.
            BASS_FXPARAMEQ p{float(100 + i % 5000), 4, float(i % 30 - 15)};
            BASS_FXSetParameters(fx, &p);
            BASS_ChannelGetData(s, fft, BASS_DATA_FFT512);
            // Volume cycles through 0..100, and pan through -100..100.
            BASS_ChannelSetAttributes(s, -1, i % 101, i % 201 - 100);
            // Seeks in steps of 400, at most 999 × 400 = 399600.
            BASS_ChannelSetPosition(s, int64_t(i % 1000) * 4 * 100);
            BASS_ChannelGetPosition(s);
            BASS_ChannelRemoveFX(s, fx);
            if (i % 7 == 0) {
                BASS_ChannelPause(s);
                BASS_ChannelResume(s);
            }
        }
    });
    // 400 ms of control calls from the other thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    stop = true;
    gui.join();
    // After all the seeks and pause/resume pairs, the channel must still be playing.
    EXPECT_EQ(BASS_ChannelIsActive(s), uint32_t(BASS_ACTIVE_PLAYING));
    BASS_StreamFree(s);
}

} // namespace
