// The editor's transport against SDL's disk device: what reaches the (file-backed) speaker,
// what a file-backed microphone puts into the document, and the device lists with no device.

#include "DiskMicrophone.h"
#include "EngineFixture.h"

#include "audioeditor/EditorEngine.h"
#include "support/DiskSpeaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace audioeditor;
using namespace editortest;
using testsupport::DiskSpeaker;
using testsupport::StereoSamples;

namespace {

// The 16-bit stereo frames [start, end) of `model`, interleaved.
StereoSamples framesOf(const Channels& model, std::int64_t start, std::int64_t end)
{
    StereoSamples out;
    // Looping frames outside and channels inside gives interleaved order. Each float is scaled by
    // 32768 and rounded, so 0.5 becomes 16384.
    for (std::int64_t f = start; f < end; ++f)
        for (const auto& channel : model)
            out.push_back(std::int16_t(std::lrint(channel[std::size_t(f)] * 32768.0F)));
    return out;
}

} // namespace

TEST(EditorTransport, MixerGainsFollowVolumeAndBalance)
{
    struct Case {
        int volume, balance;
        float left, right;
    };
    // Balance 50 gives both sides full gain. Moving away from 50 lowers only the far side: 75
    // halves the left, and 0 silences the right. Volume 65535/2 = 32767 gives about 0.5 on both
    // sides.
    const Case cases[] = {{65535, 50, 1, 1},    {65535, 0, 1, 0}, {65535, 100, 0, 1},
                          {65535, 75, 0.5F, 1}, {0, 50, 0, 0},    {65535 / 2, 50, 0.5F, 0.5F}};
    for (const Case& c : cases) {
        SoftwareMixer mixer;
        mixer.setVolume(c.volume);
        mixer.setBalance(c.balance);
        const MixerGains g = mixer.levels()->gains();
        EXPECT_NEAR(g.left, c.left, 1e-4) << c.volume << " " << c.balance;
        EXPECT_NEAR(g.right, c.right, 1e-4) << c.volume << " " << c.balance;
    }
    SoftwareMixer mixer;
    // Out-of-range input is clamped rather than rejected: 70000 reads back as 65535, and -3 reads
    // back as 0.
    mixer.setVolume(70000);
    mixer.setBalance(-3);
    EXPECT_EQ(mixer.Volume(), 65535);
    EXPECT_EQ(mixer.Balance(), 0);
    // The software mixer has a single line, "Master", numbered from 1.
    EXPECT_EQ(mixer.Count(), 1);
    EXPECT_EQ(mixer.Name(), QStringLiteral("Master"));
    EXPECT_FALSE(mixer.Select(2));
    EXPECT_TRUE(mixer.Select(1));
    EXPECT_TRUE(mixer.Selected());
}

TEST(EditorTransport, NoSoundDeviceGivesEmptyListsAndClearErrors)
{
    // The dummy driver lists no devices, so selecting, Play and Record all fail, and the engine
    // stays idle.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineWith with(pattern(2, 4410));
    EditorEngine& engine = with.engine;
    EXPECT_EQ(engine.OutputDevice().Count(), 0);
    EXPECT_EQ(engine.InputDevice().Count(), 0);
    EXPECT_EQ(engine.OutputDevice().Current(), 0);
    EXPECT_TRUE(engine.OutputDevice().Name().isEmpty());
    EXPECT_FALSE(engine.OutputDevice().Select(1));
    EXPECT_FALSE(engine.Play(1));
    EXPECT_EQ(engine.lastError(), QString::fromLatin1(AudioSystem::kNoDeviceText));
    EXPECT_FALSE(engine.Record(1));
    EXPECT_EQ(engine.lastError(), QString::fromLatin1(AudioSystem::kNoDeviceText));
    // These tests read State 0 as idle, 1 as playing and 2 as recording.
    EXPECT_EQ(engine.State(), 0);
    EXPECT_FALSE(engine.Pause());
    // The mixers still answer, so the window can load its track bars.
    EXPECT_EQ(engine.OutputDevice().Mixer().Balance(), 50);
    EXPECT_EQ(engine.OutputDevice().Mixer().Volume(), 65535);
}

TEST(EditorTransport, DevicesListSdlsDevices)
{
    // With the disk driver, exactly one capture device and one playback device are listed.
    DiskSpeaker speaker;
    EditorEngine engine;
    for (AudioDevice* device : {&engine.InputDevice(), &engine.OutputDevice()}) {
        ASSERT_EQ(device->Count(), 1);
        EXPECT_EQ(device->Current(), 1);
        EXPECT_FALSE(device->Name().isEmpty());
        // Device numbers start at 1, so both 0 and 2 are out of range.
        EXPECT_FALSE(device->Select(0));
        EXPECT_FALSE(device->Select(2));
        EXPECT_TRUE(device->Select(1));
        EXPECT_EQ(device->Mixer().Count(), 1);
    }
    // With devices present but no document loaded, the error is kNoDocumentText instead of
    // kNoDeviceText.
    EXPECT_FALSE(engine.Play(1));
    EXPECT_EQ(engine.lastError(), QString::fromLatin1(EditorEngine::kNoDocumentText));
}

// A selection played once reaches the speaker sample for sample (scaled by volume and balance),
// with the play position reported on the way and OnEndPlay exactly once.
TEST(EditorTransport, PlayingASelectionPutsItsSamplesOnTheDevice)
{
    struct Case {
        int volume, balance;
    };
    for (const Case c : {Case{65535, 50}, Case{32768, 25}, Case{65535, 100}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
        DiskSpeaker speaker;
        const Channels model = pattern(2, 100000);
        EngineWith with(model);
        EditorEngine& engine = with.engine;
        engine.OutputDevice().Mixer().setVolume(c.volume);
        engine.OutputDevice().Mixer().setBalance(c.balance);
        // The selection covers 31234 - 1234 = 30000 frames.
        engine.position().setSelection(1234, 31234);
        QSignalSpy ends(&engine, &EditorEngine::OnEndPlay);
        QSignalSpy positions(&engine, &EditorEngine::OnChangePlayPosition);
        ASSERT_TRUE(engine.Play(1)) << engine.lastError().toStdString();
        EXPECT_EQ(engine.State(), 1);
        ASSERT_TRUE(spinUntil([&] { return ends.count() == 1; }));
        EXPECT_EQ(engine.State(), 0);
        EXPECT_GE(positions.count(), 1);
        EXPECT_EQ(engine.position().PlayPosition(), 31234);
        // A Stop after the natural end must not raise a second OnEndPlay, even after queued events
        // have run.
        engine.Stop();
        QCoreApplication::processEvents();
        EXPECT_EQ(ends.count(), 1);

        const StereoSamples expected = framesOf(model, 1234, 31234);
        // The device may play a moment of silence between opening and the first sound.
        StereoSamples heard = speaker.samples();
        // Leading zeros are skipped two samples at a time, so the left and right samples stay
        // paired.
        std::size_t lead = 0;
        while (lead + 1 < heard.size() && heard[lead] == 0 && heard[lead + 1] == 0)
            lead += 2;
        heard.erase(heard.begin(), heard.begin() + std::ptrdiff_t(lead));
        // The device may keep writing silence after the selection, so heard can be longer than
        // expected.
        ASSERT_GE(heard.size(), expected.size());
        const MixerGains g = engine.OutputDevice().Mixer().levels()->gains();
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const float gain = i % 2 == 0 ? g.left : g.right;
            // Even indices are left samples and odd ones are right. The mixer's own gain is
            // applied to the stored sample and rounded, and a worst error of 0 allows no rounding
            // slack.
            const long want = std::lrint(float(expected[i]) / 32768.0F * gain * 32768.0F);
            worst = std::max(worst, int(std::labs(long(heard[i]) - want)));
        }
        EXPECT_EQ(worst, 0);
        // Everything past the selection must be zero, which shows that playback stopped at 31234.
        for (std::size_t i = expected.size(); i < heard.size(); ++i)
            ASSERT_EQ(heard[i], 0) << "sound after the selection at " << i;
    }
}

TEST(EditorTransport, LoopPlayRepeatsTheSelectionSeamlessly)
{
    DiskSpeaker speaker(/*realTime*/ true);
    const Channels model = pattern(2, 20000);
    EngineWith with(model);
    EditorEngine& engine = with.engine;
    // 7205 - 5000 = 2205 frames, which is 50 ms at 44100 Hz.
    engine.position().setSelection(5000, 7205); // 50 ms
    QSignalSpy meters(&engine, &EditorEngine::OnMeter);
    // The meter check and the zeroed right samples below both rely on balance 0.
    engine.OutputDevice().Mixer().setBalance(0); // the right side silent
    ASSERT_TRUE(engine.Play(3));
    // Three passes heard: the position has come back to the start at least twice.
    int wraps = 0;
    std::int64_t last = 5000;
    // Each reading lower than the previous one counts as one return to the selection start. The
    // wait ends after three.
    ASSERT_TRUE(spinUntil([&] {
        const std::int64_t now = engine.position().PlayPosition();
        if (now < last)
            ++wraps;
        last = now;
        return wraps >= 3;
    }));
    EXPECT_EQ(engine.transport().underruns(), 0);
    // The meters follow what is played: full-scale noise on the left, nothing on the right.
    ASSERT_FALSE(meters.isEmpty());
    int loudest = 0;
    // Each meter signal carries the left level and then the right. The right must be 0 every time,
    // and the left must reach 90 at least once.
    for (const QList<QVariant>& m : meters) {
        loudest = std::max(loudest, m.at(0).toInt());
        EXPECT_EQ(m.at(1).toInt(), 0);
    }
    EXPECT_GE(loudest, 90);
    engine.Stop();
    EXPECT_EQ(engine.State(), 0);

    // The expected pass is the selection with every odd (right) sample set to 0, to match balance
    // 0.
    StereoSamples pass = framesOf(model, 5000, 7205);
    for (std::size_t k = 1; k < pass.size(); k += 2)
        pass[k] = 0;
    StereoSamples heard = speaker.samples();
    std::size_t i = 0;
    while (i + 1 < heard.size() && heard[i] == 0 && heard[i + 1] == 0)
        i += 2;
    heard.erase(heard.begin(), heard.begin() + std::ptrdiff_t(i));
    i = 0;
    // The heard samples are compared with the pass repeated, using the index modulo its length. i
    // stops at the first mismatch, so it counts the samples that looped without a gap.
    while (i < heard.size() && heard[i] == pass[i % pass.size()])
        ++i;
    // At least three whole passes must match before anything differs.
    EXPECT_GE(i, 3 * pass.size()) << "the loop broke off after " << i / 2 << " frames";
    // The matching run ends where Stop cut playback off, so the first mismatch and everything
    // after it must be silence.
    for (; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 0) << "a wrong sample at " << i;
}

TEST(EditorTransport, PauseAndContinueLoseNothing)
{
    DiskSpeaker speaker(/*realTime*/ true);
    const Channels model = pattern(2, 100000); // over two seconds, room for a slow machine
    EngineWith with(model);
    EditorEngine& engine = with.engine;
    // With an empty selection at 3000, Play(1) runs from the cursor to the document end at 100000,
    // as the last comparison expects.
    engine.position().setSelection(3000, 3000);
    QSignalSpy ends(&engine, &EditorEngine::OnEndPlay);
    ASSERT_TRUE(engine.Play(1));
    // Pausing only after position 8000 makes sure the pause falls in the middle of playback.
    ASSERT_TRUE(spinUntil([&] { return engine.position().PlayPosition() > 8000; }));
    ASSERT_TRUE(engine.Pause());
    EXPECT_EQ(engine.State(), 1);
    const std::int64_t pausedAt = engine.position().PlayPosition();
    // While paused the device plays silence and the position stands still.
    const std::size_t before = speaker.samples().size();
    // 8192 more samples are 4096 stereo frames written while paused.
    ASSERT_TRUE(spinUntil([&] { return speaker.samples().size() > before + 8192; }));
    EXPECT_EQ(engine.position().PlayPosition(), pausedAt);
    EXPECT_EQ(ends.count(), 0);
    ASSERT_TRUE(engine.Continue());
    ASSERT_TRUE(spinUntil([&] { return ends.count() == 1; }));
    engine.Stop();
    // With the silent frames removed, the heard sound must equal frames 3000 to 100000 exactly, so
    // the pause neither dropped nor repeated any frame.
    EXPECT_EQ(DiskSpeaker::withoutSilentFrames(speaker.samples()), framesOf(model, 3000, 100000));
}

TEST(EditorTransport, AnEditWhilePlayingStopsThePlaybackFirst)
{
    DiskSpeaker speaker(/*realTime*/ true);
    EngineWith with(pattern(2, 441000));
    EditorEngine& engine = with.engine;
    QSignalSpy ends(&engine, &EditorEngine::OnEndPlay);
    ASSERT_TRUE(engine.Play(3));
    engine.position().setSelection(0, 1000); // selection changes do not stop it
    EXPECT_EQ(engine.State(), 1);
    // Delete ends playback with one OnEndPlay and then removes the 1000-frame selection: 441000 -
    // 1000 = 440000.
    ASSERT_TRUE(engine.Delete());
    EXPECT_EQ(engine.State(), 0);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(engine.position().Total(), 440000);
}

// The microphone's samples go into the document at the cursor (replacing the selection), or
// are added to what is there; either way the take is one undo step.
TEST(EditorTransport, RecordingPutsTheCapturedSamplesIntoTheDocument)
{
    struct Case {
        const char* name;
        int mode;
        std::int64_t selStart, selEnd;
    };
    // Mode 1 inserts at the cursor, and its second case first drops the 7000 frames from 2000 to
    // 9000. Mode 2 adds the take onto what is there.
    const Case cases[] = {{"insert at the cursor", 1, 6000, 6000},
                          {"replace the selection", 1, 2000, 9000},
                          {"mix from the cursor", 2, 4000, 4000}};
    const Channels model = pattern(2, 10000, 3);
    const Channels sound = pattern(2, 8000, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskSpeaker speaker;
        // The microphone delivers the 8000 frames of sound and then silence.
        DiskMicrophone microphone(framesOf(sound, 0, 8000));
        EngineWith with(model);
        EditorEngine& engine = with.engine;
        engine.position().setSelection(c.selStart, c.selEnd);
        QSignalSpy grew(&engine, &EditorEngine::recordingGrew);
        ASSERT_TRUE(engine.Record(c.mode)) << engine.lastError().toStdString();
        EXPECT_EQ(engine.State(), 2);
        // While recording, edits and playback are refused, and Delete reports kRecordingText.
        EXPECT_FALSE(engine.Delete());
        EXPECT_EQ(engine.lastError(), QString::fromLatin1(Transport::kRecordingText));
        EXPECT_FALSE(engine.Play(1));
        // The first argument is read here as the take's length in frames, so 8000 means all of the
        // microphone's sound has been captured.
        ASSERT_TRUE(spinUntil([&] { return !grew.isEmpty() && grew.last().at(0).toLongLong() >= 8000; }));
        engine.Stop();
        EXPECT_EQ(engine.State(), 0);
        // The take reaches the document only after Stop, and the check waits until the engine
        // reports it is no longer busy.
        ASSERT_TRUE(spinUntil([&] { return !engine.isBusy(); }));

        const Channels after = readAll(engine.document()->state());
        const std::int64_t cursor = c.selStart;
        // The take's length is worked out from the new size. In mode 1 the document grew by the
        // take minus the replaced selection: a 17500-frame result after replacing 2000 to 9000
        // gives 17500 - 10000 + 7000 = 14500. In mode 2 the take runs from the cursor to the end,
        // which may lie past the old end.
        const std::int64_t taken = c.mode == 1 ? std::int64_t(after[0].size()) - 10000 + (c.selEnd - c.selStart)
                                               : std::int64_t(after[0].size()) - cursor;
        ASSERT_GE(taken, 8000);
        // What was captured: the microphone's samples, then its silence.
        auto captured = [&](std::size_t ch, std::int64_t k) { return k < 8000 ? sound[ch][std::size_t(k)] : 0.0F; };
        for (std::size_t ch = 0; ch < 2; ++ch) {
            int wrong = 0;
            for (std::int64_t f = 0; f < std::int64_t(after[ch].size()); ++f) {
                float want = 0;
                // Mode 1 expects the old samples before the cursor, then the take, then the old
                // samples from the selection end on, shifted by the take. Mode 2 expects the old
                // samples plus the take, with zeros past the old end.
                if (c.mode == 1)
                    want = f < cursor        ? model[ch][std::size_t(f)]
                        : f < cursor + taken ? captured(ch, f - cursor)
                                             : model[ch][std::size_t(f - taken + (c.selEnd - c.selStart))];
                else
                    want = (f < 10000 ? model[ch][std::size_t(f)] : 0.0F)
                        + (f >= cursor ? captured(ch, f - cursor) : 0.0F);
                // Mismatches are counted rather than asserted one by one, so a failure reports how
                // many samples differ.
                wrong += after[ch][std::size_t(f)] != want;
            }
            EXPECT_EQ(wrong, 0) << "channel " << ch;
        }
        // A single Undo must restore the model exactly and leave nothing further to undo.
        ASSERT_TRUE(engine.Undo());
        EXPECT_EQ(readAll(engine.document()->state()), model);
        EXPECT_FALSE(engine.CanUndo());
    }
}
