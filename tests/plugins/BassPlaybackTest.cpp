// The plug-ins played through the emulator into libbass.so, loaded from the program folder as
// the player loads it, and out of the SDL disk device: the bytes a speaker would get.

#include "PluginTestKit.h"
#include "player/BassPluginOutput.h"
#include "player/PluginHost.h"
#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using Samples = std::vector<std::int16_t>;

// libbass.so on the SDL disk device; finish() frees it and answers what reached the device,
// stereo frames of pure silence left out (the device plays silence while nothing sounds).
class DiskSound {
public:
    // The SDL variables must be set before BASS_Init; with realTime false the delay is 0, so the
    // disk device writes as fast as it can instead of at playback pace.
    DiskSound(unsigned rate, bool realTime)
    {
        m_file = m_dir.filePath(QStringLiteral("device.raw"));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_file).constData(), 1);
        if (realTime)
            unsetenv("SDL_DISKAUDIODELAY");
        else
            setenv("SDL_DISKAUDIODELAY", "0", 1);
        // Loaded from the program folder, as the player loads it; on failure ok() stays false.
        m_library = ::dlopen(ORVANE_PROGRAM_DIR "/libbass.so", RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            return;
        m_init = reinterpret_cast<decltype(&BASS_Init)>(::dlsym(m_library, "BASS_Init"));
        m_start = reinterpret_cast<decltype(&BASS_Start)>(::dlsym(m_library, "BASS_Start"));
        m_free = reinterpret_cast<decltype(&BASS_Free)>(::dlsym(m_library, "BASS_Free"));
        // -1 picks the default device; each of the symbols, the init and the binding of the output
        // to the library must succeed for ok().
        m_ok = m_init && m_start && m_free && m_init(-1, rate, 0, nullptr) && output.bind(m_library);
    }
    // Frees BASS if no test did so, then unloads the library.
    ~DiskSound()
    {
        finish();
        if (m_library)
            ::dlclose(m_library);
    }
    bool ok() const { return m_ok; }
    // The device runs from the moment sound starts, so no silence is written before.
    void start() { m_start(); }
    // Freeing BASS first lets the device finish the file; m_freed keeps the destructor from
    // freeing twice.
    Samples finish()
    {
        if (m_ok && !m_freed) {
            m_free();
            m_freed = true;
        }
        const Samples all = testsupport::samplesOf(testsupport::readFile(m_file));
        Samples heard;
        // Each pair of 16-bit samples is one stereo frame; a trailing odd sample is ignored.
        for (std::size_t i = 0; i + 1 < all.size(); i += 2)
            if (all[i] != 0 || all[i + 1] != 0)
                heard.insert(heard.end(), {all[i], all[i + 1]});
        return heard;
    }

    // Public so BassPlayer can hand it to the plug-in host.
    BassPluginOutput output;

private:
    QTemporaryDir m_dir;
    QString m_file;
    void* m_library = nullptr;
    decltype(&BASS_Init) m_init = nullptr;
    decltype(&BASS_Start) m_start = nullptr;
    decltype(&BASS_Free) m_free = nullptr;
    bool m_ok = false;
    bool m_freed = false;
};

// The same silence filter as finish(), applied to source PCM so both sides compare without silent
// frames.
Samples withoutSilence(const QByteArray& pcm)
{
    const Samples all = testsupport::samplesOf(pcm);
    Samples kept;
    for (std::size_t i = 0; i + 1 < all.size(); i += 2)
        if (all[i] != 0 || all[i + 1] != 0)
            kept.insert(kept.end(), {all[i], all[i + 1]});
    return kept;
}

// The host with both plug-ins on the given output, as the engine drives it.
struct BassPlayer {
    // The host is declared after the folder, so folder.path() is valid when the host is built;
    // plug-ins are added before start().
    explicit BassPlayer(DiskSound& sound) : sound(sound), host(sound.output, folder.path())
    {
        folder.addPlugin(QStringLiteral("in_flac.so"));
        folder.addPlugin(QStringLiteral("in_opus.so"));
        EXPECT_TRUE(host.start());
        host.setEngineWindow(&engine.window);
    }
    ~BassPlayer() { host.shutDown(); }

    // Loads, selects and starts the plug-in, then starts the device only once the first
    // output-start notice arrives, so no silence precedes the sound.
    In_Module* play(const QString& plugin, const QString& file)
    {
        EXPECT_EQ(host.load(plugin), 0);
        EXPECT_EQ(host.select(host.find(plugin)), 0);
        In_Module* module = host.moduleOf(host.find(plugin));
        EXPECT_EQ(module->Play(file.toUtf8().constData()), 0);
        EXPECT_TRUE(waitUntil([&] { return engine.count(OutputEmulator::MsgOutputStart) == 1; }));
        sound.start();
        return module;
    }
    // Waits up to 60 s for an end-of-file notice with the emulator idle, stops the module either
    // way, and says whether it ended.
    bool runToEnd(In_Module* module)
    {
        const bool ended = waitUntil(
            [&] { return engine.count(OutputEmulator::MsgEndOfFile) >= 1 && host.emulator().isPlaying() == 0; }, 60000);
        module->Stop();
        return ended;
    }

    DiskSound& sound;
    PluginFolder folder;
    NoticeRecorder engine;
    PluginHost host;
};

// Writes a WAV, returning its PCM through pcm, and encodes it with the flac tool, quietly and
// overwriting.
QString makeFlac(const QString& folder, int seconds, QByteArray* pcm)
{
    const QString wav = makeTestWav(folder, seconds, 44100, pcm);
    const QString flac = QDir(folder).filePath(QStringLiteral("track.flac"));
    const auto run = testsupport::runTool(QStringLiteral("flac"),
                                          {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), flac, wav});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return flac;
}

TEST(BassPlayback, FlacReachesTheSpeakerBitExactAndASeekToTenSecondsLandsThere)
{
    QTemporaryDir dir;
    QByteArray pcm;
    const QString flac = makeFlac(dir.path(), 12, &pcm);
    const Samples source = withoutSilence(pcm);
    // Not real time, so the 12-second file plays out quickly.
    DiskSound sound(44100, false);
    ASSERT_TRUE(sound.ok());
    BassPlayer player(sound);
    In_Module* module = player.play(QStringLiteral("in_flac.so"), flac);
    // The seek to 10000 ms yields a second output-start notice, after which the output time is at
    // least 10 s.
    player.host.markSeek();
    module->SetOutputTime(10000);
    ASSERT_TRUE(waitUntil([&] { return player.engine.count(OutputEmulator::MsgOutputStart) == 2; }));
    EXPECT_GE(player.host.outputTime(true), 10000);
    ASSERT_TRUE(player.runToEnd(module));
    EXPECT_EQ(player.engine.count(OutputEmulator::MsgEndOfFile), 1);
    const Samples heard = sound.finish();

    // What was heard is the start of the file up to the seek, then the file from about 10 s
    // to its end: in order, each sample once.
    std::size_t prefix = 0;
    // The prefix is heard before the seek; it is rounded down to whole frames, and the rest must
    // be the source's end, e.g. a 2 s tail of 176400 samples in a 1058400-sample source gives
    // landed = 441000, within 2205 frames (50 ms) of 10 s × 44100.
    while (prefix < heard.size() && prefix < source.size() && heard[prefix] == source[prefix])
        ++prefix;
    prefix -= prefix % 2;
    const std::size_t tail = heard.size() - prefix;
    ASSERT_LE(tail, source.size());
    const std::size_t landed = (source.size() - tail) / 2;
    EXPECT_LE(std::abs(static_cast<long>(landed) - 441000), 2205) << "landed at frame " << landed;
    EXPECT_TRUE(std::equal(heard.begin() + static_cast<std::ptrdiff_t>(prefix), heard.end(),
                           source.end() - static_cast<std::ptrdiff_t>(tail)));
}

TEST(BassPlayback, PausedAndResumedFlacLosesNothing)
{
    QTemporaryDir dir;
    QByteArray pcm;
    const QString flac = makeFlac(dir.path(), 3, &pcm);
    // A real-time device, so the pauses happen while sound is still being written.
    DiskSound sound(44100, true);
    ASSERT_TRUE(sound.ok());
    BassPlayer player(sound);
    In_Module* module = player.play(QStringLiteral("in_flac.so"), flac);
    for (int round = 0; round < 2; ++round) {
        // The predicate never holds, so each call just waits its full time: 400 ms of play, then
        // 300 ms paused, twice.
        waitUntil([] { return false; }, 400);
        module->Pause();
        // Pause must stop the emulator from playing.
        EXPECT_EQ(player.host.emulator().isPlaying(), 0);
        waitUntil([] { return false; }, 300);
        module->UnPause();
    }
    ASSERT_TRUE(player.runToEnd(module));
    EXPECT_EQ(player.engine.count(OutputEmulator::MsgEndOfFile), 1);
    const Samples heard = sound.finish();
    // Sizes first for a clearer failure, then every sample once, in order.
    EXPECT_EQ(heard.size(), withoutSilence(pcm).size());
    EXPECT_TRUE(heard == withoutSilence(pcm));
}

TEST(BassPlayback, OpusReachesTheSpeakerAsOpusdecDecodesIt)
{
    QTemporaryDir dir;
    // Opus works at 48 kHz, so the source WAV and, below, the device use that rate.
    const QString wav = makeTestWav(dir.path(), 5, 48000, nullptr);
    const QString opus = dir.filePath(QStringLiteral("track.opus"));
    ASSERT_EQ(testsupport::runTool(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), wav, opus}).exitCode, 0);
    const QString reference = dir.filePath(QStringLiteral("reference.raw"));
    // The reference is opusdec's output at 48 kHz without dither, since Opus cannot be compared
    // bit for bit with the WAV.
    ASSERT_EQ(testsupport::runTool(QStringLiteral("opusdec"),
                                   {QStringLiteral("--quiet"), QStringLiteral("--rate"), QStringLiteral("48000"),
                                    QStringLiteral("--no-dither"), opus, reference})
                  .exitCode,
              0);
    const Samples expected = withoutSilence(testsupport::readFile(reference));

    DiskSound sound(48000, false);
    ASSERT_TRUE(sound.ok());
    BassPlayer player(sound);
    In_Module* module = player.play(QStringLiteral("in_opus.so"), opus);
    ASSERT_TRUE(player.runToEnd(module));
    const Samples heard = sound.finish();
    ASSERT_EQ(heard.size(), expected.size());
    // Signal energy against error energy; max(noise, 1) avoids dividing by zero, and 40 dB means
    // the error carries under 1/10000 of the signal's energy.
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        signal += double(expected[i]) * expected[i];
        noise += (double(expected[i]) - heard[i]) * (double(expected[i]) - heard[i]);
    }
    EXPECT_GT(10 * std::log10(signal / std::max(noise, 1.0)), 40.0);
}

} // namespace
