// The devices' mixer lines from a sound server of the test's own: names, volumes and the
// recording source as the server (read back with pactl) sees them, the software "Master" line
// without a server, and no hang when the server dies or stops answering.

#include "EngineFixture.h"
#include "PrivateSoundServer.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/transport/SoundServerMixer.h"
#include "support/DiskSpeaker.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace audioeditor;
using namespace editortest;

namespace {

QStringList lineNames(MixerLines& mixer)
{
    QStringList names;
    for (int i = 1; i <= mixer.Count(); ++i) {
        mixer.Select(i);
        names << mixer.Name();
    }
    return names;
}

} // namespace

#define NEEDS_SERVER(server)                                                                              \
    if (!(server).missing().isEmpty())                                                                    \
    GTEST_SKIP() << (server).missing().toStdString()

TEST(SoundServerMixer, CaptureLinesAreTheServersSourcesAndTheirVolumesReachIt)
{
    PrivateSoundServer server;
    NEEDS_SERVER(server);
    // A device the server does not know: every source but the sink's monitor is a line, and
    // the window starts on the default one.
    std::unique_ptr<SoundServerMixer> mixer = SoundServerMixer::connect(true, QStringLiteral("no such device"));
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->Current(), 1);
    EXPECT_TRUE(mixer->Selected());
    EXPECT_EQ(lineNames(*mixer), (QStringList{QStringLiteral("OrvaneMic"), QStringLiteral("OrvaneLine")}));
    EXPECT_EQ(mixer->levels()->gains().left, 1.0F);

    ASSERT_TRUE(mixer->Select(2));
    EXPECT_FALSE(mixer->Selected());
    mixer->setSelected(true);
    EXPECT_EQ(server.pactl({QStringLiteral("get-default-source")}).trimmed(), QStringLiteral("orvane_line"));
    EXPECT_TRUE(mixer->Selected());
    EXPECT_FALSE(mixer->Select(3));
    EXPECT_EQ(mixer->Current(), 2);

    struct Case {
        int volume, balance;
        long left, right; // the server's raw volumes
    };
    const Case cases[] = {{65535, 50, 65536, 65536}, {32768, 50, 32768, 32768}, {0, 50, 0, 0},
                          {65535, 25, 65536, 32768}, {65535, 100, 0, 65536},  {16384, 50, 16384, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
        mixer->setBalance(50);
        mixer->setVolume(c.volume);
        mixer->setBalance(c.balance);
        const QString source = QStringLiteral("orvane_line");
        EXPECT_EQ(server.channelVolume(QStringLiteral("get-source-volume"), source, 0), c.left);
        EXPECT_EQ(server.channelVolume(QStringLiteral("get-source-volume"), source, 1), c.right);
        EXPECT_EQ(mixer->Volume(), c.volume);
        if (c.volume > 0)
            EXPECT_EQ(mixer->Balance(), c.balance);
    }
    // A change made on the server is what the line reads.
    server.pactl({QStringLiteral("set-source-volume"), QStringLiteral("orvane_mic"), QStringLiteral("16384")});
    mixer->Select(1);
    EXPECT_EQ(mixer->Volume(), 16384);
    EXPECT_EQ(mixer->Balance(), 50);
    EXPECT_FALSE(mixer->Selected());
    // Writing back what was read (a track bar loaded from the line) leaves the server's finer
    // levels alone.
    server.pactl({QStringLiteral("set-source-volume"), QStringLiteral("orvane_mic"), QStringLiteral("16384"),
                  QStringLiteral("16000")});
    mixer->setVolume(mixer->Volume());
    mixer->setBalance(mixer->Balance());
    EXPECT_EQ(server.channelVolume(QStringLiteral("get-source-volume"), QStringLiteral("orvane_mic"), 1), 16000);

    // A device the server knows: its source is the one line.
    std::unique_ptr<SoundServerMixer> mic = SoundServerMixer::connect(true, QStringLiteral("OrvaneMic"));
    ASSERT_TRUE(mic);
    EXPECT_EQ(lineNames(*mic), QStringList{QStringLiteral("OrvaneMic")});
}

TEST(SoundServerMixer, PlaybackLineIsTheSink)
{
    PrivateSoundServer server;
    NEEDS_SERVER(server);
    for (const QString& device : {QStringLiteral("OrvaneSpeaker"), QStringLiteral("no such device")}) {
        std::unique_ptr<SoundServerMixer> mixer = SoundServerMixer::connect(false, device);
        ASSERT_TRUE(mixer);
        EXPECT_EQ(lineNames(*mixer), QStringList{QStringLiteral("OrvaneSpeaker")});
        EXPECT_EQ(mixer->Balance(), 50);
        mixer->setVolume(32768);
        EXPECT_EQ(server.channelVolume(QStringLiteral("get-sink-volume"), QStringLiteral("orvane_speaker"), 0), 32768);
        EXPECT_EQ(mixer->Volume(), 32768);
        mixer->setVolume(65535);
        EXPECT_EQ(server.channelVolume(QStringLiteral("get-sink-volume"), QStringLiteral("orvane_speaker"), 1), 65536);
    }
}

// The engine's devices on SDL's own pulse driver take the server's lines.
TEST(SoundServerMixer, DevicesOnTheServerOfferItsLines)
{
    PrivateSoundServer server;
    NEEDS_SERVER(server);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    {
        EditorEngine engine;
        AudioDevice& input = engine.InputDevice();
        const int mic = 1 + [&] {
            for (int i = 1; i <= input.Count(); ++i)
                if (input.Select(i) && input.Name() == QLatin1String("OrvaneMic"))
                    return i - 1;
            return -1;
        }();
        ASSERT_GT(mic, 0) << "SDL lists no OrvaneMic";
        EXPECT_EQ(lineNames(input.Mixer()), QStringList{QStringLiteral("OrvaneMic")});
        input.Mixer().setVolume(32768);
        EXPECT_EQ(server.channelVolume(QStringLiteral("get-source-volume"), QStringLiteral("orvane_mic"), 0), 32768);
        // Our own mix leaves the level to the server.
        EXPECT_EQ(input.Mixer().levels()->gains().left, 1.0F);

        ASSERT_GE(engine.OutputDevice().Count(), 1);
        EXPECT_EQ(lineNames(engine.OutputDevice().Mixer()), QStringList{QStringLiteral("OrvaneSpeaker")});
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundServerMixer, WithoutAServerTheDevicesKeepTheSoftwareMaster)
{
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/orvane-no-server");
    EXPECT_FALSE(SoundServerMixer::connect(true, QString()));
    EXPECT_FALSE(SoundServerMixer::connect(false, QString()));
    {
        testsupport::DiskSpeaker speaker;
        EditorEngine engine;
        for (AudioDevice* device : {&engine.InputDevice(), &engine.OutputDevice()}) {
            ASSERT_EQ(device->Count(), 1);
            EXPECT_EQ(lineNames(device->Mixer()), QStringList{QStringLiteral("Master")});
        }
    }
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

// A server that dies or stops answering costs at most one bounded wait: the lines keep their
// names and last levels, and nothing blocks.
TEST(SoundServerMixer, AServerThatDiesOrHangsHangsNothing)
{
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "dies" : "hangs");
        PrivateSoundServer server;
        NEEDS_SERVER(server);
        std::unique_ptr<SoundServerMixer> mixer = SoundServerMixer::connect(true, QStringLiteral("OrvaneMic"));
        ASSERT_TRUE(mixer);
        mixer->setVolume(32768);
        if (dies)
            server.kill();
        else
            server.freeze();
        mixer->setVolume(1000);
        EXPECT_EQ(mixer->Volume(), 32768);
        EXPECT_EQ(mixer->Name(), QStringLiteral("OrvaneMic"));
        mixer->setSelected(true);
        EXPECT_EQ(mixer->Balance(), 50);
        // A new connection to it gives up too.
        EXPECT_FALSE(SoundServerMixer::connect(false, QString()));
    }
}
