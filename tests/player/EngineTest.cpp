// The engine over the real libbass.so, libbasswma.so and plug-ins of the build, on SDL's dummy
// device: loading, routes, the state table, positions and volumes, failures.

#include "PlayerTestKit.h"

#include "player/EngineFailureBox.h"
#include "player/PluginHost.h"
#include "player/TBASSPlayer.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

class Engine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new QTemporaryDir;
        const QString dir = files->path();
        wav = makeTone(dir, QStringLiteral("tone.wav"), 440, 3);
        mp3 = makeTone(dir, QStringLiteral("tone.mp3"), 440, 3,
                       {QStringLiteral("-metadata"), QStringLiteral("title=Μουσική"), QStringLiteral("-id3v2_version"),
                        QStringLiteral("3")});
        ogg = makeTone(dir, QStringLiteral("tone.ogg"), 440, 3);
        wma = makeTone(dir, QStringLiteral("tone.wma"), 440, 3);
        flac = makeTone(dir, QStringLiteral("tone.flac"), 440, 3);
    }
    static void TearDownTestSuite() { delete files; }

    inline static QTemporaryDir* files = nullptr;
    inline static QString wav, mp3, ogg, wma, flac;

    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
};

TEST_F(Engine, WithoutACompleteLibraryTheEngineStaysNotReadyAndSaysNothing)
{
    QTemporaryDir empty;
    for (const QString& folder : {empty.path(), QStringLiteral(ORVANE_MISSING_EXPORT_DIR)}) {
        TBASSPlayer player(nullptr, folder);
        showEngineFailures(player);  // the window shows what the engine reports
        EXPECT_FALSE(player.IsReady()) << folder.toStdString();
        EXPECT_TRUE(player.BASSDLLVer().isEmpty());
        EXPECT_EQ(player.Host(), nullptr);
        EXPECT_TRUE(player.GetNativeFileTypes().isEmpty());
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_FALSE(player.Open(wav));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, QStringLiteral("Player is not ready !"));
        EXPECT_EQ(desktop.boxes[0].caption, QStringLiteral("Confirm"));
        player.Play();
        EXPECT_EQ(player.Mode(), TPlayerState::Standby);
        desktop.boxes.clear();
    }
}

TEST_F(Engine, LoadsBothLibrariesAndThePlugins)
{
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    ASSERT_TRUE(player.IsReady());
    EXPECT_EQ(player.Version(), QStringLiteral("1.2"));
    EXPECT_EQ(player.BASSDLLVer(), QStringLiteral("1.7"));
    EXPECT_TRUE(player.WMAReady());
    EXPECT_TRUE(player.DX8EffectReady());
    EXPECT_EQ(player.GetNativeFileTypes(), QStringLiteral("*.wav;*.mp3;*.ogg;*.wma;"));
    player.LoadStartupPlugins({QStringLiteral("in_CDReader.so")});
    EXPECT_TRUE(player.GetPluginFileTypes().contains(QStringLiteral("*.flac;")));
    EXPECT_TRUE(desktop.boxes.empty());
}

// A program folder whose remembered plug-in has a record of garbage: the engine starts, names
// it in one box, forgets it, and says nothing at the next start.
TEST_F(Engine, ARememberedPluginWithAGarbageRecordIsNamedOnceAtStartAndForgotten)
{
    QTemporaryDir program;
    for (const char* library : {"libbass.so", "libbasswma.so"})
        ASSERT_TRUE(QFile::link(QDir(programFolder()).filePath(QString::fromLatin1(library)),
                                program.filePath(QString::fromLatin1(library))));
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Plugins")));
    ASSERT_TRUE(QFile::copy(QDir(programFolder()).filePath(QStringLiteral("Plugins/in_flac.so")),
                            program.filePath(QStringLiteral("Plugins/in_flac.so"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_PLUGIN_FIXTURES "/in_badtext.so"),
                            program.filePath(QStringLiteral("Plugins/in_badtext.so"))));
    QFile ini(QDir(settings.folder()).filePath(QStringLiteral("oggplayer.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[plugins]\ncount=2\nplugin1=in_badtext.so\nplugin2=in_flac.so\n");
    ini.close();

    for (const std::size_t boxes : {1u, 0u}) {
        TBASSPlayer player(nullptr, program.path());
        showEngineFailures(player);
        ASSERT_TRUE(player.IsReady());
        player.LoadStartupPlugins({});
        EXPECT_EQ(player.GetPluginFileTypes(), QStringLiteral("*.flac;*.fla;"));
        ASSERT_EQ(desktop.boxes.size(), boxes);
        if (boxes == 1) {
            EXPECT_EQ(desktop.boxes[0].caption, QStringLiteral("Plug-ins"));
            EXPECT_TRUE(desktop.boxes[0].text.endsWith(
                QStringLiteral("\r\nin_badtext.so: Load denied : Not valid Winamp 2 input plug-in")));
        }
        desktop.boxes.clear();
    }
}

// FIFOs (no writer: any open or read would block for good) and /dev/zero (a read never ends)
// named as the plug-ins' files or without extension are refused by Open at once, as an invalid
// stream; an ordinary file without extension is offered to no plug-in.
TEST_F(Engine, SpecialFilesAreRefusedAtOnceAndNoExtensionNamesNoPlugin)
{
    ASSERT_FALSE(flac.isEmpty());
    QTemporaryDir dir;
    QStringList special;
    for (const char* name : {"fifo.flac", "fifo.opus", "fifo"}) {
        special << dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(special.last()).constData(), 0600), 0);
    }
    for (const char* name : {"zero.flac", "zero"}) {
        special << dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), special.last()));
    }
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);
    player.LoadStartupPlugins({});
    ASSERT_TRUE(player.GetPluginFileTypes().contains(QStringLiteral("*.opus;")));
    for (const QString& path : special) {
        EXPECT_FALSE(player.Open(path)) << path.toStdString();
        ASSERT_EQ(desktop.boxes.size(), 1u) << path.toStdString();
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(QStringLiteral("Invalid stream file(") + path + QStringLiteral(") !")));
        desktop.boxes.clear();
    }
    EXPECT_EQ(player.Mode(), TPlayerState::Standby);

    const QString bare = dir.filePath(QStringLiteral("flac-without-extension"));
    ASSERT_TRUE(QFile::copy(flac, bare));
    TStreamInfo info;
    int pluginIndex = 7;
    TSupportedBy supportedBy = TSupportedBy::SupportBoth;
    player.GetStreamInfo(bare, info, pluginIndex, supportedBy);
    EXPECT_EQ(pluginIndex, -1);
    EXPECT_NE(supportedBy, TSupportedBy::SupportPlugin);
}

TEST_F(Engine, EachFileTakesItsRouteWithItsInformation)
{
    ASSERT_FALSE(flac.isEmpty());
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    player.LoadStartupPlugins({});
    const struct {
        QString path;
        TChannelKind kind;
        TSupportedBy supportedBy;
        std::uint16_t channels;  // known before playing
    } cases[] = {
        {wav, TChannelKind::ChannelStream, TSupportedBy::SupportBASS, 2},
        {mp3, TChannelKind::ChannelStream, TSupportedBy::SupportBASS, 2},
        {ogg, TChannelKind::ChannelStream, TSupportedBy::SupportBASS, 2},
        {wma, TChannelKind::ChannelWMA, TSupportedBy::SupportBASS, 2},
        {flac, TChannelKind::ChannelPlugin, TSupportedBy::SupportPlugin, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(player.Open(c.path));
        EXPECT_EQ(player.Mode(), TPlayerState::Ready);
        EXPECT_EQ(player.ChannelKind(), c.kind);
        EXPECT_EQ(player.SupportedBy(), c.supportedBy);
        EXPECT_EQ(player.StreamInfo().Channels, c.channels);
        EXPECT_NEAR(double(player.StreamInfo().Duration), 3000.0, 60.0);
        EXPECT_NEAR(double(player.GetLength()), 3000.0, 60.0);
        EXPECT_EQ(player.GetPosition(), 0u);
    }
    // Non-Latin tag texts arrive whole.
    ASSERT_TRUE(player.Open(mp3));
    EXPECT_EQ(player.StreamInfo().Title, QStringLiteral("Μουσική"));
    EXPECT_EQ(player.StreamInfo().FileName, QStringLiteral("tone.mp3"));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Engine, BadFilesAreRefusedWithTheLibrarysErrorCode)
{
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    ASSERT_TRUE(player.Open(wav));
    const QString broken = QDir(files->path()).filePath(QStringLiteral("broken.ogg"));
    testsupport::writeFile(broken, QByteArray("OggS but nothing more"));
    const QString gone = QDir(files->path()).filePath(QStringLiteral("gone.mp3"));
    for (const QString& path : {broken, gone}) {
        desktop.boxes.clear();
        EXPECT_FALSE(player.Open(path));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(QStringLiteral("Invalid stream file(") + path +
                                                     QStringLiteral(") !\r\n(error code: ")))
            << desktop.boxes[0].text.toStdString();
        EXPECT_EQ(desktop.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(desktop.boxes[0].icon, desktop::MessageIcon::Error);
        // Nothing else changed: the open file is still there.
        EXPECT_EQ(player.ChannelKind(), TChannelKind::ChannelStream);
        EXPECT_EQ(player.StreamFileName(), wav);
    }
    // A WAV header the reader takes but the library cannot play.
    const QString silent = QDir(files->path()).filePath(QStringLiteral("alaw.wav"));
    QByteArray header = testsupport::readFile(wav).left(44);
    header[20] = 0x55;  // MPEG layer 3 inside WAV: the reader knows it, no decoder takes it
    testsupport::writeFile(silent, header + QByteArray(4096, '\x11'));
    desktop.boxes.clear();
    if (!player.Open(silent)) {
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(QStringLiteral("Can't play the file\r\n(error code: ")) ||
                    desktop.boxes[0].text.startsWith(QStringLiteral("Invalid stream file(")));
    }
}

TEST_F(Engine, StatesFollowTheTable)
{
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    int ends = 0;
    player.OnPlayEnd = [&](TBASSPlayer*) { ++ends; };
    ASSERT_TRUE(player.Open(wav));
    player.Stop();  // nothing to stop
    EXPECT_EQ(player.Mode(), TPlayerState::Ready);
    player.Play();
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
    ASSERT_TRUE(waitUntil([&] { return player.GetPosition() > 300; }, 5000));
    player.Pause();
    EXPECT_EQ(player.Mode(), TPlayerState::Paused);
    const std::uint32_t pausedAt = player.GetPosition();
    player.Stop();  // Stop while paused does nothing
    EXPECT_EQ(player.Mode(), TPlayerState::Paused);
    player.Play();  // resumes
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
    EXPECT_GE(player.GetPosition() + 50, pausedAt);

    // A seek beyond the length is ignored; one inside it lands there.
    player.SetPosition(player.StreamInfo().Duration + 1);
    EXPECT_LT(player.GetPosition(), 2500u);
    player.SetPosition(2500);
    EXPECT_GE(player.GetPosition(), 2450u);

    // The end: Stopped and one notice; Play then starts again from the beginning.
    ASSERT_TRUE(waitUntil([&] { return ends == 1; }, 5000));
    EXPECT_EQ(player.Mode(), TPlayerState::Stopped);
    player.Play();
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
    EXPECT_LT(player.GetPosition(), 500u);

    // Opening another file releases the playing one: Ready and silent.
    ASSERT_TRUE(player.Open(ogg));
    EXPECT_EQ(player.Mode(), TPlayerState::Ready);
    EXPECT_EQ(player.GetPosition(), 0u);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(ends, 1);
}

TEST_F(Engine, VolumeIsLimitedAndMinusOneLeavesIt)
{
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    ASSERT_TRUE(player.Open(wav));
    const struct {
        int given;
        int stored;
    } cases[] = {{150, 100}, {40, 40}, {-1, -1}, {-5, 0}, {0, 0}};
    for (const auto& c : cases) {
        player.SetVolume(c.given);
        EXPECT_EQ(player.StreamVolume(), c.stored) << c.given;
    }
}

TEST_F(Engine, PluginRoutePlaysSeeksAndEnds)
{
    TBASSPlayer player(nullptr, programFolder());
    showEngineFailures(player);  // the window shows what the engine reports
    player.LoadStartupPlugins({});
    int ends = 0;
    std::uint32_t startedRate = 0;
    player.OnPlayEnd = [&](TBASSPlayer*) { ++ends; };
    player.OnPluginStartPlay = [&](TBASSPlayer*, std::uint16_t, std::uint32_t rate) { startedRate = rate; };
    ASSERT_TRUE(player.Open(flac));
    EXPECT_EQ(player.StreamInfo().SampleRate, 0u);
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return !player.IsBusy(); }, 8000));  // the plug-in's start
    ASSERT_EQ(player.Mode(), TPlayerState::Playing);
    EXPECT_EQ(startedRate, 44100u);
    EXPECT_EQ(player.StreamInfo().Channels, 2);
    EXPECT_EQ(player.StreamInfo().SampleRate, 44100u);
    player.SetPosition(2000);
    EXPECT_GE(player.GetPosition(), 1900u);
    ASSERT_TRUE(waitUntil([&] { return ends == 1; }, 8000));
    EXPECT_EQ(player.Mode(), TPlayerState::Stopped);
    // Play after the end asks the plug-in to play the file again.
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return !player.IsBusy(); }, 8000));
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
    EXPECT_LT(player.GetPosition(), 1500u);
    player.Stop();
    EXPECT_EQ(player.Mode(), TPlayerState::Stopped);
}

} // namespace

namespace {

TEST_F(Engine, FailuresAreReportedNotShownAndTheWindowShowsThemWithTheLibrarysCode)
{
    TBASSPlayer player(nullptr, programFolder());
    std::vector<EngineFailure> reported;
    QObject::connect(&player, &TBASSPlayer::failed, [&](const EngineFailure& failure) { reported.push_back(failure); });
    const QString gone = QDir(files->path()).filePath(QStringLiteral("gone.ogg"));
    EXPECT_FALSE(player.Open(gone));
    EXPECT_TRUE(desktop.boxes.empty());  // the engine itself shows nothing
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, EngineFailure::Kind::LibraryError);
    EXPECT_EQ(reported[0].message, QStringLiteral("Invalid stream file(") + gone + QStringLiteral(") !"));
    EXPECT_FALSE(player.StartupFailure().has_value());

    showEngineFailure(reported[0]);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, reported[0].message + QStringLiteral("\r\n(error code: ") +
                                         QString::number(reported[0].code) + QLatin1Char(')'));
    showEngineFailure(EngineFailure{EngineFailure::Kind::NotReady, {}, 0});
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text, QStringLiteral("Player is not ready !"));
    EXPECT_EQ(desktop.boxes[1].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(desktop.boxes[1].icon, desktop::MessageIcon::Warning);
}

TEST_F(Engine, APluginStartIsAwaitedWithoutBlockingAndDroppedWhenAnotherFileOpens)
{
    TBASSPlayer player(nullptr, programFolder());
    player.LoadStartupPlugins({});
    int starts = 0, ends = 0;
    QObject::connect(&player, &TBASSPlayer::started, [&] { ++starts; });
    player.OnPlayEnd = [&](TBASSPlayer*) { ++ends; };

    // Play returns at once; the start is a state that ends when the plug-in's output runs.
    ASSERT_TRUE(player.Open(flac));
    player.Play();
    EXPECT_TRUE(player.IsBusy());
    EXPECT_EQ(player.Mode(), TPlayerState::Ready);
    EXPECT_EQ(starts, 0);
    player.Play();  // refused while the start is awaited
    player.SetPosition(1000);
    ASSERT_TRUE(waitUntil([&] { return starts == 1; }, 8000));
    EXPECT_FALSE(player.IsBusy());
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
    EXPECT_LT(player.GetPosition(), 900u);  // the refused seek did not happen

    // Another file opened while a start is awaited: the old start never completes.
    player.Stop();
    player.Play();
    ASSERT_TRUE(player.IsBusy());
    ASSERT_TRUE(player.Open(wav));
    EXPECT_FALSE(player.IsBusy());
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(player.Mode(), TPlayerState::Ready);
    EXPECT_EQ(player.ChannelKind(), TChannelKind::ChannelStream);
    EXPECT_EQ(ends, 0);
    // A library stream starts within Play.
    player.Play();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(player.Mode(), TPlayerState::Playing);
}

} // namespace
