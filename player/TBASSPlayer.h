#pragma once

// TBASSPlayer: the player's engine. Plays one file at a time along one of three routes: a
// stream or tracker music of libbass.so, a WMA stream of libbasswma.so, or a Winamp input
// plug-in whose output the plug-in host plays through a libbass.so user stream. It keeps the
// player state, converts positions to milliseconds, carries the effects (flanger, equalizer,
// echo, reverb) and the 25-band spectrum, and tells its owner of the end of playback, of a
// plug-in's start and of new spectrum values through the On* callbacks.
//
// Both libraries are opened with dlopen from the program folder and every name of their
// interface is bound by dlsym; one missing name and the library counts as not loaded.
// Without libbass.so (or with a library older than 1.7, or no sound device) the engine stays
// not ready: BASSDLLVer() is empty, Open refuses, and nothing else is touched. Without
// libbasswma.so, WMA files play only through a plug-in that claims them.
//
// Failures reach the user as message boxes (through desktop/), the library's failures with its
// error code. Nothing throws.
//
// Threads: see the design note in TBASSPlayer.cpp. Every operation and every callback runs on
// the user-interface thread.
//
//   TBASSPlayer player(this);                       // binds and starts the libraries
//   player.OnPlayEnd = [&](TBASSPlayer*) { playNext(); };
//   if (player.Open(path)) player.Play();
//   player.SetEffects(EffectEcho | EffectReverb);

#include "common/IniFile.h"
#include "player/BassLibrary.h"
#include "player/BassPluginOutput.h"
#include "player/EqualizerBands.h"
#include "player/Flanger.h"
#include "player/MessageWindow.h"
#include "player/PlayerTypes.h"

#include "audioinfo/TMPEGaudio.h"
#include "audioinfo/TOggVorbis.h"
#include "audioinfo/TWAVfile.h"
#include "audioinfo/TWMAfile.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class PluginHost;
class TPluginConfigForm;
class QWidget;
struct In_Module;

class TBASSPlayer {
public:
    // Messages of the engine window.
    static constexpr unsigned MsgQueryEndSession = 17;
    static constexpr unsigned MsgPluginEOF = 1024 + 2;
    static constexpr unsigned MsgPluginStarted = 1024 + 101;
    static constexpr unsigned MsgOutputStream = 1024 + 105;
    static constexpr unsigned MsgPlayEnd = 1024 + 107;
    static constexpr unsigned MsgNewFFTData = 1024 + 108;
    static constexpr unsigned MsgPluginFirst = 1024 + 109;

    // programFolder holds libbass.so, libbasswma.so and Plugins/ (the program's own folder by
    // default). applicationWindow owns the engine's dialogs.
    explicit TBASSPlayer(QWidget* applicationWindow, const QString& programFolder = {});
    ~TBASSPlayer();
    TBASSPlayer(const TBASSPlayer&) = delete;
    TBASSPlayer& operator=(const TBASSPlayer&) = delete;

    QString Version() const { return QStringLiteral("1.2"); }
    const QString& BASSDLLVer() const { return m_dllVersion; }
    bool DX8EffectReady() const { return m_dx8; }
    bool PluginFirst() const { return m_pluginFirst; }
    void SetPluginFirst(bool value) { m_pluginFirst = value; }

    std::function<void(TBASSPlayer* sender, const TBandOut& bandOut)> OnNewFFTData;
    std::function<void(TBASSPlayer* sender, std::uint16_t channels, std::uint32_t sampleRate)> OnPluginStartPlay;
    std::function<void(TBASSPlayer* sender)> OnPlayEnd;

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
    // user chose before, and takes the remembered "Plugin First". Nothing without the host.
    void LoadStartupPlugins(const QStringList& names);

    // What the window shows.
    TPlayerState Mode() const { return m_state; }
    TChannelKind ChannelKind() const { return m_kind; }
    const TStreamInfo& StreamInfo() const { return m_info; }
    const QString& StreamFileName() const { return m_fileName; }
    TSupportedBy SupportedBy() const { return m_supportedBy; }
    std::uint8_t EffectFlags() const { return m_effects; }
    const EqualizerBands& Bands() const { return m_bands; }
    bool IsReady() const { return m_ready; }
    bool WMAReady() const { return m_wmaLoaded; }
    PluginHost* Host() const { return m_host.get(); }
    MessageWindow* EngineWindow() { return &m_window; }
    TPluginConfigForm* PluginConfigForm() const { return m_configForm.get(); }
    int MusicVolume() const { return m_musicVolume; }
    int StreamVolume() const { return m_streamVolume; }

    // The FFT timer's tick, public so a test can step the spectrum.
    void FFTTimerTimer();

private:
    static void endSyncProc(HSYNC sync, std::uint32_t channel, std::uint32_t data, void* user);
    static void flangerProc(HDSP dsp, std::uint32_t channel, void* buffer, std::uint32_t length, void* user);

    bool loadLibraries();
    void handleMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    void onPluginEOF();
    void onPluginStarted(intptr_t record);
    void ShowError(const QString& message);
    void releaseChannel();
    void forgetEffectHandles();
    bool startChannel();
    bool pluginStart();
    void enableFFT();
    std::uint32_t bytesToMs(std::int64_t bytes);
    In_Module* module() const;

    QWidget* m_appWindow;
    QString m_folder;
    BassLibrary m_bass;
    BassWmaLibrary m_wma;
    BassPluginOutput m_pluginOutput;
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<TPluginConfigForm> m_configForm;
    std::unique_ptr<common::IniFile> m_settings;
    MessageWindow m_window;
    QTimer m_fftTimer;

    bool m_ready = false;
    bool m_wmaLoaded = false;
    bool m_dx8 = false;
    bool m_pluginFirst = false;
    bool m_busy = false;
    bool m_outputStarted = false;
    QString m_dllVersion;

    TChannelKind m_kind = TChannelKind::ChannelNone;
    std::uint32_t m_channel = 0;
    int m_pluginSlot = -1;
    TPlayerState m_state = TPlayerState::Standby;
    QString m_fileName;
    TStreamInfo m_info;
    TSupportedBy m_supportedBy = TSupportedBy::SupportNone;
    std::uint32_t m_endSync = 0;
    int m_musicVolume = 0;
    int m_streamVolume = 0;

    std::uint8_t m_effects = 0;
    std::uint32_t m_flangerHandle = 0;
    std::array<std::uint32_t, EqualizerBandCount> m_eqHandles{};
    std::uint32_t m_echoHandle = 0;
    std::uint32_t m_reverbHandle = 0;
    EqualizerBands m_bands = defaultEqualizerBands();
    Flanger m_flanger;
    TBandOut m_bandOut{};

    TMPEGaudio m_mpeg;
    TOggVorbis m_ogg;
    TWMAfile m_wmaInfo;
    TWAVfile m_wav;
};
