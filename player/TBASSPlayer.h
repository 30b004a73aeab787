#pragma once

// TBASSPlayer: the player's engine. Plays one file at a time along one of four routes (see
// PlaybackRoute.h): a stream or tracker music of libbass.so, a WMA stream of libbasswma.so, or
// a Winamp input plug-in whose output the plug-in host plays through a libbass.so user stream.
// It keeps the player state, reads the stream information (StreamInfoReader) and asks the
// plug-ins which claim a file, carries the effects (ChannelEffects) and the 25-band spectrum,
// and tells its owner of the end of playback, of a plug-in's start and of new spectrum values
// through the On* callbacks.
//
// Both libraries are opened with dlopen from the program folder and every name of their
// interface is bound by dlsym; one missing name and the library counts as not loaded.
// Without libbass.so (or with a library older than 1.7, or no sound device) the engine stays
// not ready: BASSDLLVer() is empty, Open refuses, and nothing else is touched. Without
// libbasswma.so, WMA files play only through a plug-in that claims them.
//
// Failures are reported, not shown: the `failed` signal carries each one as it happens (the
// window turns them into message boxes, EngineFailureBox.h), and a failure met while the
// engine was created is kept in StartupFailure(). Nothing throws.
//
// Only an ordinary file is read: a FIFO, a device (/dev/zero) or a folder is refused by Open
// and GetStreamInfo before any library or plug-in sees it, so neither can block or spin on it.
// A file without an extension is offered to no plug-in.
//
// A plug-in needs time to start and to seek: Play and SetPosition on that route return at
// once, IsBusy() is true until the plug-in's output runs (or the wait gave up), and the state
// becomes Playing when the start succeeded; the `started` signal says so on every route.
//
// Gapless playback: a few seconds before a library stream's end the engine asks OnQueryNextFile
// for the file that plays next. When that file would play as a library stream too and has the
// same rate and channel count, it is joined to the end of the playing one and follows it sample
// for sample; once it is heard, the `joined` signal says so and StreamFileName(), StreamInfo(),
// GetPosition() and GetLength() are the new file's. OnPlayEnd comes only at the true end. Any
// other file plays the usual way after the end. Stop, seeks and Open act on the file heard.
//
// Threads: see the design note in TBASSPlayer.cpp. Every operation, signal and callback runs on
// the user-interface thread.
//
//   TBASSPlayer player(this);                       // binds and starts the libraries
//   showEngineFailures(player);
//   player.OnPlayEnd = [&](TBASSPlayer*) { playNext(); };
//   if (player.Open(path)) player.Play();
//   player.SetEffects(EffectEcho | EffectReverb);

#include "common/IniFile.h"
#include "player/BassLibrary.h"
#include "player/BassPluginOutput.h"
#include "player/ChannelEffects.h"
#include "player/EngineFailure.h"
#include "player/MessageWindow.h"
#include "player/PlayerTypes.h"
#include "player/PluginRoute.h"
#include "player/StreamInfoReader.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PlaybackRoute;
class PluginHost;
class TPluginConfigForm;
class QWidget;

class TBASSPlayer : public QObject, private PluginRoute::Listener {
    Q_OBJECT
public:
    // Messages of the engine window.
    static constexpr unsigned MsgQueryEndSession = 17;
    static constexpr unsigned MsgPluginEOF = 1024 + 2;
    static constexpr unsigned MsgPluginStarted = 1024 + 101;
    static constexpr unsigned MsgOutputStream = 1024 + 105;
    static constexpr unsigned MsgPlayEnd = 1024 + 107;
    static constexpr unsigned MsgNewFFTData = 1024 + 108;
    static constexpr unsigned MsgPluginFirst = 1024 + 109;
    static constexpr unsigned MsgJoinDecoded = 1024 + 110;

    // programFolder holds libbass.so, libbasswma.so and Plugins/ (the program's own folder by
    // default). applicationWindow owns the engine's dialogs. settings is oggplayer.ini as the
    // window already read it (shared, so a long playlist in it is not read twice; it must
    // outlive the engine); without it the engine reads the file itself.
    explicit TBASSPlayer(QWidget* applicationWindow, const QString& programFolder = {},
                         common::IniFile* settings = nullptr);
    ~TBASSPlayer() override;
    TBASSPlayer(const TBASSPlayer&) = delete;
    TBASSPlayer& operator=(const TBASSPlayer&) = delete;

    QString Version() const { return QStringLiteral("1.2"); }
    const QString& BASSDLLVer() const { return m_dllVersion; }
    bool DX8EffectReady() const { return m_effects.dx8(); }
    bool PluginFirst() const { return m_pluginFirst; }
    void SetPluginFirst(bool value) { m_pluginFirst = value; }
    const std::optional<EngineFailure>& StartupFailure() const { return m_startupFailure; }

    std::function<void(TBASSPlayer* sender, const TBandOut& bandOut)> OnNewFFTData;
    std::function<void(TBASSPlayer* sender, std::uint16_t channels, std::uint32_t sampleRate)> OnPluginStartPlay;
    std::function<void(TBASSPlayer* sender)> OnPlayEnd;
    // The file to join to the end of the playing one; empty for none.
    std::function<QString(TBASSPlayer* sender)> OnQueryNextFile;

    bool Open(const QString& path);
    void Play();
    void Pause();
    void Resume();
    void SetPaused(bool paused);
    void Stop();
    void Restart();
    void SetPosition(std::uint32_t ms);
    std::uint32_t GetPosition();
    std::uint32_t GetLength();
    void SetVolume(int volume);
    void SetEffects(std::uint8_t flags);
    void SetEQGains(const std::array<float, EqualizerBandCount>& gains);
    bool GetStreamInfo(const QString& path, TStreamInfo& info, int& pluginIndex, TSupportedBy& supportedBy);
    QString GetNativeFileTypes() const;
    QString GetPluginFileTypes() const;
    void ShowPluginConfig();

    // Loads the named plug-ins of the plug-ins folder (a refusal is silent), then those the
    // user chose before, and takes the remembered "Plugin First"; those of the user's that are
    // refused are reported once as a PluginsRefused failure. Nothing without the host.
    void LoadStartupPlugins(const QStringList& names);

    // What the window shows.
    TPlayerState Mode() const { return m_state; }
    TChannelKind ChannelKind() const;
    const TStreamInfo& StreamInfo() const { return m_info; }
    const QString& StreamFileName() const { return m_fileName; }
    TSupportedBy SupportedBy() const { return m_supportedBy; }
    std::uint8_t EffectFlags() const { return m_effects.flags(); }
    const EqualizerBands& Bands() const { return m_effects.bands(); }
    bool IsReady() const { return m_ready; }
    // A plug-in start or seek is awaited.
    bool IsBusy() const;
    bool WMAReady() const { return m_wmaLoaded; }
    PluginHost* Host() const { return m_host.get(); }
    MessageWindow* EngineWindow() { return &m_window; }
    TPluginConfigForm* PluginConfigForm() const { return m_configForm.get(); }
    int MusicVolume() const { return m_musicVolume; }
    int StreamVolume() const { return m_streamVolume; }

    // The FFT timer's tick, public so a test can step the spectrum.
    void FFTTimerTimer();

signals:
    void failed(const EngineFailure& failure);
    // A Play or Restart has started the file (on the plug-in route, once its output runs).
    void started();
    // The playback went over a gapless join: the joined file is the one heard now.
    void joined();

private:
    static void endSyncProc(HSYNC sync, std::uint32_t channel, std::uint32_t data, void* user);
    static void joinSyncProc(HSYNC sync, std::uint32_t channel, std::uint32_t data, void* user);

    void handleMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    void fail(const QString& message);
    void failNotReady();
    void releaseRoute();
    std::unique_ptr<PlaybackRoute> openLibraryRoute(const QString& path);
    void startRoute(bool first);
    void enableFFT();
    std::uint32_t channel() const;
    void followTimerTimer();
    void queueFollowing(const QString& path);
    bool playsAsLibraryStream(const QString& path, TStreamInfo& info, TSupportedBy& supportedBy);
    void enterJoined();

    // PluginRoute::Listener
    bool isPlaying() const override { return m_state == TPlayerState::Playing; }
    std::uint64_t playback() const override { return m_playback; }
    void pluginOutputStarted(const OutputEmulator::StartRecord* start) override;
    void pluginSeekLanded() override;
    void pluginFinished(std::uint64_t playback) override;

    QWidget* m_appWindow;
    QString m_folder;
    BassLibrary m_bass;
    BassWmaLibrary m_wma;
    BassPluginOutput m_pluginOutput;
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<TPluginConfigForm> m_configForm;
    std::unique_ptr<common::IniFile> m_ownSettings;
    common::IniFile* m_settings = nullptr;
    MessageWindow m_window;
    QTimer m_fftTimer;
    // Asks for the next file near the end and sees a queued join heard.
    QTimer m_followTimer;
    std::optional<EngineFailure> m_startupFailure;
    bool m_constructing = true;

    bool m_ready = false;
    bool m_wmaLoaded = false;
    bool m_pluginFirst = false;
    QString m_dllVersion;

    std::unique_ptr<PlaybackRoute> m_route;
    TPlayerState m_state = TPlayerState::Standby;
    // Raised by every Open, start and Stop: a notice of an earlier playback is stale.
    std::uint64_t m_playback = 0;
    QString m_fileName;
    TStreamInfo m_info;
    TSupportedBy m_supportedBy = TSupportedBy::SupportNone;
    // The file joined to the end of the playing one, until it is heard.
    struct Following {
        QString path;
        TStreamInfo info;
        TSupportedBy supportedBy = TSupportedBy::SupportNone;
    };
    Following m_following;
    bool m_followAsked = false;  // the owner was asked for the file after the one heard
    int m_musicVolume = 0;
    int m_streamVolume = 0;

    ChannelEffects m_effects{m_bass.calls};
    TBandOut m_bandOut{};
    StreamInfoReader m_reader;
};
