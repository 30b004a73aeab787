/*
 * Drives the Winamp output-module emulator the way the host does. Each test builds a Rig that
 * allocates the emulator over a pulling sound output, runs the module's Init and attaches a
 * notice-recording engine window, then calls the Out_Module functions directly. Audio goes in
 * through Write into the emulator's ring and leaves only when the sound output pulls it. So the
 * tests check both ends: the format the stream was created with and the bytes it played, and the
 * notices the engine window received. Several tests write from a second thread and then wait,
 * because start, end and error reports arrive later than the call that causes them.
 */
#include "PluginTestKit.h"
#include "PullingSoundOutput.h"
#include "player/OutputEmulator.h"
#include "support/ScriptedDesktop.h"

#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace {

// An emulator started as the host starts it, with the engine window recording its notices.
struct Rig {
    // The sound output gets the request size, the bytes it asks for per pull. The emulator takes a
    // reference to it, which is why sound is declared before emulator: members initialise in
    // declaration order.
    explicit Rig(std::uint32_t request = 4410) : sound(request), emulator(sound)
    {
        // Same order as the host: allocate the module record, Init it, then attach the engine
        // window.
        EXPECT_TRUE(emulator.allocate());
        emulator.module()->Init();
        emulator.setEngineWindow(&engine.window);
    }
    Out_Module& out() { return *emulator.module(); }
    // Deterministic bytes, so played audio can be compared with what was written. The i / 251 term
    // bumps the value once every 251 bytes, so the sequence does not repeat every 256 bytes and a
    // shifted or doubled block shows as a mismatch. For seed 0, byte 1 is 7 and byte 251 is (1757
    // + 1) & 0xFF = 222.
    QByteArray pattern(int bytes, int seed = 0)
    {
        QByteArray data(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            data[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) & 0xFF);
        return data;
    }
    PullingSoundOutput sound;
    NoticeRecorder engine;
    OutputEmulator emulator;
};

TEST(OutputEmulator, RecordDescribesTheEmulator)
{
    Rig rig;
    EXPECT_EQ(rig.out().version, 16);
    EXPECT_STREQ(rig.out().description, "BASS Winamp output plug-in emulator");
    EXPECT_EQ(rig.out().id, 65537);
    EXPECT_TRUE(rig.emulator.isReady());
    EXPECT_NE(rig.emulator.window(), nullptr);

    // The scripted desktop records message boxes instead of showing them. Config and About with no
    // parent must each produce exactly one box, in call order.
    testsupport::ScriptedDesktop desktop;
    rig.out().Config(nullptr);
    rig.out().About(nullptr);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[0].text, QStringLiteral("No configuration is needed."));
    EXPECT_EQ(desktop.boxes[1].text, QStringLiteral("This is a Winamp output plug-in emulator using BASS"));
    EXPECT_EQ(desktop.boxes[1].caption, QStringLiteral("Confirm"));
}

// In this table the flags are 1 for 8-bit samples plus 2 for mono. startsAt is rate × channels ×
// bytes per sample × 0.4, e.g. 44100 × 2 × 2 × 0.4 = 70560.
struct FormatCase {
    int rate, channels, bits;
    std::uint32_t flags;
    int startsAt;  // bytes buffered when output starts: twice the 0.2 s threshold
};

TEST(OutputEmulator, OpensTheStreamForTheFormatAndStartsAfterThePrebuffer)
{
    // 22050 Hz mono 8-bit and 11025 Hz stereo 8-bit both move 22050 bytes a second, so both start
    // at 8820.
    const FormatCase cases[] = {{44100, 2, 16, 0, 70560}, {22050, 1, 8, 3, 8820}, {48000, 1, 16, 2, 38400},
                                {11025, 2, 8, 1, 8820}};
    for (const FormatCase& c : cases) {
        Rig rig;
        ASSERT_EQ(rig.out().Open(c.rate, c.channels, c.bits, -1, -1), 0);
        ASSERT_EQ(rig.sound.created().size(), 1u);
        EXPECT_EQ(rig.sound.created()[0].flags, c.flags) << c.rate;
        EXPECT_EQ(rig.sound.created()[0].sampleRate, static_cast<std::uint32_t>(c.rate));

        // Four bytes short of the start point. After a full 50 ms wait (the condition never
        // holds), no start notice may have been sent; the next four bytes then reach the point
        // exactly.
        const QByteArray before = rig.pattern(c.startsAt - 4);
        ASSERT_EQ(rig.out().Write(const_cast<char*>(before.constData()), before.size()), 0);
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(rig.engine.count(OutputEmulator::MsgOutputStart), 0) << c.rate;
        EXPECT_EQ(rig.out().IsPlaying(), 0);

        const QByteArray rest = rig.pattern(4, 1);
        ASSERT_EQ(rig.out().Write(const_cast<char*>(rest.constData()), rest.size()), 0);
        ASSERT_TRUE(waitUntil([&] { return rig.engine.count(OutputEmulator::MsgOutputStart) == 1; })) << c.rate;
        // The engine learns the stream first, then the start with the format.
        ASSERT_EQ(rig.engine.notices.front().message, OutputEmulator::MsgOutputStream);
        // The last notice is the start; its lParam points to the StartRecord holding the format
        // the stream was opened with.
        const auto* start = reinterpret_cast<const OutputEmulator::StartRecord*>(rig.engine.notices.back().lParam);
        EXPECT_EQ(start->bitsPerSample, c.bits);
        EXPECT_EQ(start->sampleRate, static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(start->channels, c.channels);
    }
}

TEST(OutputEmulator, RefusesFormatsAStreamCannotPlayAndOpensBeforeInit)
{
    Rig rig;
    // Six channels, 24-bit samples and a zero rate are each refused before any stream is created.
    // After Quit even a valid format is refused.
    EXPECT_EQ(rig.out().Open(44100, 6, 16, -1, -1), -1);
    EXPECT_EQ(rig.out().Open(44100, 2, 24, -1, -1), -1);
    EXPECT_EQ(rig.out().Open(0, 2, 16, -1, -1), -1);
    EXPECT_TRUE(rig.sound.created().empty());
    rig.out().Quit();
    EXPECT_EQ(rig.out().Open(44100, 2, 16, -1, -1), -1);
}

TEST(OutputEmulator, VolumeAndPanReachTheLibraryScaled)
{
    Rig rig;
    // The module's 0–255 volume becomes the library's 0–100, so 128 gives 50. A negative value is
    // not clamped to zero: -5 gives 99. Volume reaches the library even before Open.
    const std::pair<int, int> volumes[] = {{255, 100}, {128, 50}, {0, 0}, {-5, 99}};
    for (const auto& [given, set] : volumes) {
        rig.out().SetVolume(given);
        EXPECT_EQ(rig.sound.lastVolume(), set) << given;
    }
    ASSERT_EQ(rig.out().Open(44100, 2, 16, -1, -1), 0);
    // Pan from -128 to 128 is scaled to -100..100, so 64 gives 50.
    const std::pair<int, int> pans[] = {{128, 100}, {-128, -100}, {64, 50}, {0, 0}};
    for (const auto& [given, set] : pans) {
        rig.out().SetPan(given);
        EXPECT_EQ(rig.sound.lastPan(), set) << given;
    }
}

TEST(OutputEmulator, AWriteThatDoesNotFitIsDroppedAndReportedOnTheUserInterfaceThread)
{
    testsupport::ScriptedDesktop desktop;
    Rig rig;
    ASSERT_EQ(rig.out().Open(44100, 2, 16, -1, -1), 0);
    // An empty ring reports one byte less than its size, so a write of RingSize bytes can never
    // fit.
    EXPECT_EQ(rig.out().CanWrite(), static_cast<int>(OutputEmulator::RingSize) - 1);
    int result = -1;
    std::thread decoder([&] {
        const QByteArray tooMuch = rig.pattern(static_cast<int>(OutputEmulator::RingSize));
        result = rig.out().Write(const_cast<char*>(tooMuch.constData()), tooMuch.size());
    });
    decoder.join();
    // The block is dropped and Write returns 1. No box appears on the decoding thread; it is shown
    // only later, while this thread waits.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(desktop.boxes.empty());  // nothing shown from the decoding thread
    ASSERT_TRUE(waitUntil([&] { return !desktop.boxes.empty(); }));
    EXPECT_EQ(desktop.boxes[0].text, QStringLiteral("Write error : No Space"));
    EXPECT_EQ(desktop.boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(desktop.boxes[0].buttons, desktop::MessageButtons::OkCancel);
    // Dropped bytes are not counted as written.
    EXPECT_EQ(rig.out().GetWrittenTime(), 0);
}

TEST(OutputEmulator, AShortFilePlaysWholeAtItsEndAndNothingStaleFollows)
{
    Rig rig;
    ASSERT_EQ(rig.out().Open(44100, 2, 16, -1, -1), 0);
    // Far less than the prebuffer, and not a whole request of the reader.
    const QByteArray sound = rig.pattern(10000);
    ASSERT_EQ(rig.out().Write(const_cast<char*>(sound.constData()), sound.size()), 0);
    // The end message makes the short stream start and play out although the prebuffer was never
    // reached.
    winampPostMessage(rig.emulator.window(), WINAMP_MSG_EOF, 0, 0);
    // 10000 is not a multiple of the 4410-byte request, so the last pull is only partly filled.
    // The stream must still end with exactly the written bytes and nothing appended.
    ASSERT_TRUE(waitUntil([&] {
        return rig.engine.count(OutputEmulator::MsgEndOfFile) == 1 && rig.out().IsPlaying() == 0
               && rig.sound.allPlayed().size() == sound.size();
    }));
    EXPECT_EQ(rig.sound.allPlayed(), sound);
    EXPECT_EQ(rig.engine.count(OutputEmulator::MsgOutputStart), 1);
    // Started before the end notice reached the engine.
    EXPECT_EQ(rig.engine.notices.back().message, OutputEmulator::MsgEndOfFile);
    EXPECT_EQ(rig.out().GetOutputTime(), 57);  // 10000 bytes at 176400 per second
}

TEST(OutputEmulator, FlushWhilePausedChangesNothingUnlessASeekIsPending)
{
    Rig rig;
    ASSERT_EQ(rig.out().Open(44100, 2, 16, -1, -1), 0);
    const QByteArray sound = rig.pattern(80000);
    ASSERT_EQ(rig.out().Write(const_cast<char*>(sound.constData()), sound.size()), 0);
    ASSERT_TRUE(waitUntil([&] { return rig.out().IsPlaying() == 1; }));
    // Pause returns the previous state: 0 the first time, 1 when already paused.
    EXPECT_EQ(rig.out().Pause(1), 0);
    EXPECT_EQ(rig.out().Pause(1), 1);
    const int written = rig.out().GetWrittenTime();
    // With no seek pending, a flush while paused keeps the buffered data and the written time.
    rig.out().Flush(5000);
    EXPECT_EQ(rig.out().GetWrittenTime(), written);

    // With a seek marked, the flush's argument becomes both written and output time, and the ring
    // is emptied.
    rig.emulator.markSeek();
    rig.out().Flush(5000);
    EXPECT_EQ(rig.out().GetWrittenTime(), 5000);
    EXPECT_EQ(rig.out().GetOutputTime(), 5000);
    EXPECT_EQ(rig.out().CanWrite(), static_cast<int>(OutputEmulator::RingSize) - 1);
}

struct StreamingCase {
    std::uint32_t request;  // bytes the stream asks for at a time
    int smallest, steps;    // plug-in blocks of smallest + 4 * (0 .. steps - 1) bytes, in a pattern
};

// Requests that do not divide the ring, so reads wrap at odd places; blocks that are both
// larger and much smaller than a request, so a waiting reader is woken only once enough of
// them have arrived (an early answer would end the stream short).
TEST(OutputEmulator, EveryByteWrittenFromAnotherThreadPlaysOnceInOrder)
{
    const StreamingCase cases[] = {{4096, 3000, 1700}, {16384, 97, 124}};
    for (const StreamingCase& c : cases) {
        Rig rig(c.request);
        ASSERT_EQ(rig.out().Open(44100, 2, 16, -1, -1), 0);
        const QByteArray sound = rig.pattern(2'000'000, 3);
        std::thread decoder([&] {
            int done = 0;
            while (done < sound.size()) {
                // The block index comes from bytes written, not blocks written. With smallest
                // 3000, done 0 gives 3000, done 3000 gives 3004, and done 6004 gives index 2, so
                // 3008. The last block is cut to what remains.
                const int chunk = std::min<int>(c.smallest + (done / c.smallest) % c.steps * 4, sound.size() - done);
                // A block that does not fit would be dropped, so the decoder sleeps 200 µs and
                // retries until the reader has freed enough room.
                if (rig.out().CanWrite() < chunk) {
                    QThread::usleep(200);
                    continue;
                }
                ASSERT_EQ(rig.out().Write(const_cast<char*>(sound.constData()) + done, chunk), 0);
                done += chunk;
            }
            // Posted from the decoder thread only after its last byte was written.
            winampPostMessage(rig.emulator.window(), WINAMP_MSG_EOF, 0, 0);
        });
        const bool ended = waitUntil(
            [&] { return rig.engine.count(OutputEmulator::MsgEndOfFile) == 1 && rig.out().IsPlaying() == 0; }, 60000);
        // Joined before any assertion can return, so the thread never outlives the rig it uses.
        decoder.join();
        ASSERT_TRUE(ended) << c.request;
        EXPECT_TRUE(rig.sound.allPlayed() == sound) << c.request;
        // The stream was never stopped and restarted, so the output recorded a single segment.
        EXPECT_EQ(rig.sound.segments().size(), 1u) << c.request;
    }
}

} // namespace
