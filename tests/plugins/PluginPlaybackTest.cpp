// The real plug-ins decoding through the host and its emulator into a sound output, judged
// against the reference tools.

#include "PluginTestKit.h"
#include "PullingSoundOutput.h"
#include "player/PluginHost.h"
#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A host with flac loaded in slot 0 and opus in slot 1, sending its notices to a recorder. host is
// declared last, so folder and sound already exist when the initialiser hands them over. The
// plug-ins are added to the folder afterwards, before start and load.
struct Player {
    Player() : host(sound, folder.path())
    {
        folder.addPlugin(QStringLiteral("in_flac.so"));
        folder.addPlugin(QStringLiteral("in_opus.so"));
        EXPECT_TRUE(host.start());
        host.setEngineWindow(&engine.window);
        EXPECT_EQ(host.load(QStringLiteral("in_flac.so")), 0);
        EXPECT_EQ(host.load(QStringLiteral("in_opus.so")), 0);
    }
    // Shuts the host down explicitly before its members are destroyed.
    ~Player() { host.shutDown(); }

    In_Module* start(const QString& pluginName, const QString& file)
    {
        // Selects the plug-in's slot, plays the file and waits for at least one start notice. The
        // count is cumulative, so a later call only really waits if the notices were cleared
        // first.
        const int slot = host.find(pluginName);
        EXPECT_EQ(host.select(slot), 0);
        In_Module* module = host.moduleOf(slot);
        EXPECT_EQ(module->Play(file.toUtf8().constData()), 0);
        EXPECT_TRUE(waitUntil([&] { return engine.count(OutputEmulator::MsgOutputStart) >= 1; }));
        return module;
    }
    // As the engine ends a plug-in file: after the end notice, once the stream has run dry.
    bool runToEnd(In_Module* module)
    {
        // Allows up to 60 s for the end notice and a dry stream. Stop is called whether or not the
        // wait succeeded.
        const bool ended = waitUntil(
            [&] { return engine.count(OutputEmulator::MsgEndOfFile) >= 1 && host.emulator().isPlaying() == 0; }, 60000);
        module->Stop();
        return ended;
    }

    PluginFolder folder;
    PullingSoundOutput sound;
    NoticeRecorder engine;
    PluginHost host;
};

QString makeFlac(const QString& folder, QByteArray* pcm, int seconds = 15)
{
    // Writes a WAV at 44100 Hz, fills pcm with its samples, and encodes it with flac. -s is
    // silent, -f overwrites, and -T adds the artist and title tags, whose non-ASCII letters test
    // the UTF-8 path through GetFileInfo.
    const QString wav = makeTestWav(folder, seconds, 44100, pcm);
    const QString flac = QDir(folder).filePath(QStringLiteral("track.flac"));
    const auto run = testsupport::runTool(
        QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-T"),
                                 QStringLiteral("ARTIST=Nordlicht"), QStringLiteral("-T"),
                                 QStringLiteral("TITLE=Kälte über Tromsø"), QStringLiteral("-o"), flac, wav});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return flac;
}

TEST(PluginPlayback, FlacArrivesBitExactInOrderOnceWithOneEndNotice)
{
    QTemporaryDir dir;
    QByteArray pcm;
    const QString flac = makeFlac(dir.path(), &pcm);
    Player player;

    char title[WINAMP_TITLE_LENGTH] = {};
    int length = 0;
    // The title is built as artist, " - ", title, and the length is in milliseconds: 15 s gives
    // 15000.
    player.host.moduleOf(0)->GetFileInfo(flac.toUtf8().constData(), title, &length);
    EXPECT_STREQ(title, "Nordlicht - Kälte über Tromsø");
    EXPECT_EQ(length, 15000);

    In_Module* module = player.start(QStringLiteral("in_flac.so"), flac);
    ASSERT_TRUE(player.runToEnd(module));
    EXPECT_EQ(player.engine.count(OutputEmulator::MsgEndOfFile), 1);
    EXPECT_EQ(player.engine.count(OutputEmulator::MsgOutputStart), 1);
    // The stream notice comes before every other notice.
    EXPECT_EQ(player.engine.notices.front().message, OutputEmulator::MsgOutputStream);
    const QByteArray played = player.sound.allPlayed();
    // Equal size and equal bytes: nothing lost, repeated or reordered.
    ASSERT_EQ(played.size(), pcm.size());
    EXPECT_TRUE(played == pcm);
}

TEST(PluginPlayback, SeekToTenSecondsLandsThereAndPlaysOnFromThere)
{
    QTemporaryDir dir;
    QByteArray pcm;
    const QString flac = makeFlac(dir.path(), &pcm);
    Player player;
    In_Module* module = player.start(QStringLiteral("in_flac.so"), flac);

    // As the engine seeks: mark the seek, ask the plug-in, wait for the output to start again.
    player.host.markSeek();
    module->SetOutputTime(10000);
    // A second start notice marks the output restarting after the seek.
    ASSERT_TRUE(waitUntil([&] { return player.engine.count(OutputEmulator::MsgOutputStart) == 2; }));
    // This output plays faster than real time, so only the start of the count is certain.
    const int timeAfterSeek = player.host.outputTime(true);
    // Already at least the 10 s target, and never past the 15 s file.
    EXPECT_GE(timeAfterSeek, 10000);
    EXPECT_LE(timeAfterSeek, 15000);
    ASSERT_TRUE(player.runToEnd(module));

    const std::vector<QByteArray> segments = player.sound.segments();
    // The runs before and after the seek are recorded as separate segments.
    ASSERT_EQ(segments.size(), 2u);
    const QByteArray& afterSeek = segments[1];
    // Where the sound after the seek is found in the source, within 50 ms of 10 s.
    const qsizetype target = 441000 * 4;
    const qsizetype found = pcm.indexOf(afterSeek.left(4096), std::max<qsizetype>(0, target - 2205 * 4));
    ASSERT_GE(found, 0);
    EXPECT_LE(std::abs(found - target), 2205 * 4);
    EXPECT_TRUE(afterSeek == pcm.mid(found));
    // Before the seek: the start of the file, in order.
    EXPECT_TRUE(pcm.startsWith(segments[0]));
}

TEST(PluginPlayback, PauseAndResumeLoseNoSample)
{
    QTemporaryDir dir;
    QByteArray pcm;
    const QString flac = makeFlac(dir.path(), &pcm, 6);
    Player player;
    In_Module* module = player.start(QStringLiteral("in_flac.so"), flac);
    // Three rounds of pausing. 150 ms in which the played size must not grow, and 30 ms of play
    // before the next pause.
    for (int round = 0; round < 3; ++round) {
        module->Pause();
        EXPECT_EQ(module->IsPaused(), 1);
        waitUntil([] { return false; }, 50);  // a read under way when pausing still lands
        const qsizetype heldAt = player.sound.allPlayed().size();
        waitUntil([] { return false; }, 150);
        EXPECT_EQ(player.sound.allPlayed().size(), heldAt);  // nothing plays while paused
        module->UnPause();
        EXPECT_EQ(module->IsPaused(), 0);
        waitUntil([] { return false; }, 30);
    }
    ASSERT_TRUE(player.runToEnd(module));
    // Every byte arrives exactly once despite the pauses.
    EXPECT_TRUE(player.sound.allPlayed() == pcm);
    EXPECT_EQ(player.engine.count(OutputEmulator::MsgEndOfFile), 1);
}

TEST(PluginPlayback, SurroundFlacIsMixedDownToStereo)
{
    // Front left and centre carry tones, the other four channels are silent.
    QTemporaryDir dir;
    const QString flac = dir.filePath(QStringLiteral("surround.flac"));
    const auto made = testsupport::runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("aevalsrc=0.3*sin(2*PI*440*t)|0|0.3*sin(2*PI*1000*t)|0|0|0:s=44100:d=2:c=5.1"),
         QStringLiteral("-c:a"), QStringLiteral("flac"), flac});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // ffmpeg's own decode to raw 16-bit little-endian gives the six-channel reference. Each frame
    // has front left at index 0 and centre at index 2.
    const auto raw = testsupport::runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                     QStringLiteral("-i"), flac, QStringLiteral("-f"),
                                                                     QStringLiteral("s16le"), QStringLiteral("-")});
    const std::vector<std::int16_t> six = testsupport::samplesOf(raw.out);

    Player player;
    In_Module* module = player.start(QStringLiteral("in_flac.so"), flac);
    ASSERT_TRUE(player.runToEnd(module));
    const std::vector<std::int16_t> stereo = testsupport::samplesOf(player.sound.allPlayed());
    // Two output channels for six input ones: a third as many samples, with no frame lost.
    ASSERT_EQ(stereo.size() * 3, six.size());
    // The centre sounds in both sides alike (-3 dB), front left only on the left; the whole
    // mix is scaled so that it cannot clip.
    const double scale = 1 + 0.7071 + 1;
    int worst = 0;
    for (std::size_t frame = 0; frame < stereo.size() / 2; ++frame) {
        const double left = six[frame * 6] / scale + six[frame * 6 + 2] * 0.7071 / scale;
        const double right = six[frame * 6 + 2] * 0.7071 / scale;
        worst = std::max({worst, static_cast<int>(std::abs(stereo[frame * 2] - left)),
                          static_cast<int>(std::abs(stereo[frame * 2 + 1] - right))});
    }
    // A difference of 1 allows for rounding to whole samples.
    EXPECT_LE(worst, 1);
}

// Signal-to-noise ratio in dB of decoded against reference. It reads decoded at every index of
// reference, so both callers check the sizes first. Noise energy is floored at 1, so identical
// input gives a finite value rather than a division by zero: a signal energy of 1e10 then gives
// 100 dB.
double snrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded)
{
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        const double d = double(reference[i]) - decoded[i];
        noise += d * d;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(PluginPlayback, OpusDecodesAsOpusdecDoesAndSeeks)
{
    QTemporaryDir dir;
    // No PCM is kept: opus is lossy, so the reference is opusdec's output instead.
    const QString wav = makeTestWav(dir.path(), 12, 48000, nullptr);
    const QString opus = dir.filePath(QStringLiteral("track.opus"));
    const auto encoded = testsupport::runTool(
        QStringLiteral("opusenc"), {QStringLiteral("--quiet"), QStringLiteral("--title"), QStringLiteral("Fjord"), wav, opus});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
    const QString reference = dir.filePath(QStringLiteral("reference.raw"));
    const auto decoded = testsupport::runTool(
        QStringLiteral("opusdec"), {QStringLiteral("--quiet"), QStringLiteral("--rate"), QStringLiteral("48000"),
                                    QStringLiteral("--no-dither"), QStringLiteral("--force-stereo"), opus, reference});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const std::vector<std::int16_t> expected = testsupport::samplesOf(testsupport::readFile(reference));
    // More than 11 s of stereo samples, so the 10 s seek below lands inside the reference.
    ASSERT_GT(expected.size(), 48000u * 2 * 11);

    Player player;
    char title[WINAMP_TITLE_LENGTH] = {};
    int length = 0;
    player.host.moduleOf(1)->GetFileInfo(opus.toUtf8().constData(), title, &length);
    // With no artist tag the display title is the title alone.
    EXPECT_STREQ(title, "Fjord");
    EXPECT_EQ(length, 12000);

    In_Module* module = player.start(QStringLiteral("in_opus.so"), opus);
    // The stream is created at the file's 48 kHz rate.
    ASSERT_EQ(player.sound.created().back().sampleRate, 48000u);
    ASSERT_TRUE(player.runToEnd(module));
    const std::vector<std::int16_t> played = testsupport::samplesOf(player.sound.allPlayed());
    ASSERT_EQ(played.size(), expected.size());
    EXPECT_GT(snrDb(expected, played), 40.0);

    // A seek to 10 s plays the last 2 s from there.
    player.engine.notices.clear();
    module = player.start(QStringLiteral("in_opus.so"), opus);
    player.host.markSeek();
    module->SetOutputTime(10000);
    ASSERT_TRUE(waitUntil([&] { return player.engine.count(OutputEmulator::MsgOutputStart) == 2; }));
    ASSERT_TRUE(player.runToEnd(module));
    const std::vector<QByteArray> segments = player.sound.segments();
    ASSERT_EQ(segments.size(), 2u);
    const std::vector<std::int16_t> tail = testsupport::samplesOf(segments[1]);
    // 10 s at 48 kHz stereo is 960000 samples; the tail must hold exactly the rest of the
    // reference.
    const std::size_t from = 480000 * 2;
    ASSERT_EQ(tail.size(), expected.size() - from);
    EXPECT_GT(snrDb(std::vector<std::int16_t>(expected.begin() + static_cast<std::ptrdiff_t>(from), expected.end()), tail),
              30.0);
}

} // namespace
