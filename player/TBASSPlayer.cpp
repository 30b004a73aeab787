// Design note: threads of the engine.
//
// The engine, its engine window (a MessageWindow), the FFT timer and the plug-in host live on
// the user-interface thread, and every operation and callback of the engine runs there. Three
// things run elsewhere:
// - the end-of-channel callback (library mixing thread) only posts MsgPlayEnd, with the ended
//   channel's handle, to the engine window;
// - the flanger (library mixing thread) is the only user of the Flanger state while it is
//   installed; the state is reset only before the processor is installed;
// - the output emulator (plug-in thread, mixing thread) reaches the engine only through its
//   posted messages (MsgOutputStream, MsgPluginStarted, MsgPluginEOF).
// No lock is shared with those threads. Stale notices are dropped on arrival: MsgPlayEnd for a
// channel other than the open one, or when the engine is no longer playing (the user stopped
// or opened another file meanwhile); plug-in notices when the route is no longer the plug-in.
// The waits for a plug-in's start and seek dispatch pending events with short sleeps, as the
// user interface must stay live; the busy flag keeps a second wait from starting inside one.

#include "player/TBASSPlayer.h"

#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "player/OutputEmulator.h"
#include "player/PluginHost.h"
#include "player/RememberedPlugins.h"
#include "player/SpectrumBands.h"
#include "player/TPluginConfigForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RequiredVersion = 7u * 65536u + 1u;
constexpr int PluginStartChecks = 60;
constexpr int PluginStartSleepMs = 50;
constexpr int PluginStartMinimumMs = 200;
constexpr int PluginSeekRounds = 51;
constexpr int PluginSeekSleepMs = 40;
constexpr int TitleBufferSize = 256;

void letPendingMessagesRun(int sleepMs)
{
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(sleepMs));
}

std::uint32_t msOf(double seconds)
{
    return seconds > 0 ? std::uint32_t(std::llround(seconds * 1000.0)) : 0;
}

} // namespace

TBASSPlayer::TBASSPlayer(QWidget* applicationWindow, const QString& programFolder)
    : m_appWindow(applicationWindow)
    , m_folder(programFolder.isEmpty() ? common::programFolder() : programFolder)
{
    m_window.setHandler([this](unsigned message, intptr_t w, intptr_t l) { handleMessage(message, w, l); });
    m_fftTimer.setInterval(33);
    QObject::connect(&m_fftTimer, &QTimer::timeout, [this] { FFTTimerTimer(); });

    if (!m_bass.load(common::joinPath(m_folder, QStringLiteral("libbass.so"))))
        return;
    const BassCalls& bass = m_bass.calls;
    const std::uint32_t version = bass.BASS_GetVersion();
    if (version < RequiredVersion) {
        ShowError(QStringLiteral("BASS version is not 1.7 or higher"));
        return;
    }
    if (!bass.BASS_Init(-1, 44100, 0, applicationWindow)) {
        ShowError(QStringLiteral("Can't initialize device"));
        return;
    }
    if (!bass.BASS_Start())
        return;
    m_ready = true;
    BASS_INFO info{};
    info.size = sizeof info;
    bass.BASS_GetInfo(&info);
    m_dx8 = info.dsver >= 8;
    m_bands = defaultEqualizerBands();
    std::uint32_t music = 0, sample = 0, stream = 0;
    bass.BASS_GetGlobalVolumes(&music, &sample, &stream);
    m_musicVolume = int(music);
    m_streamVolume = int(stream);
    m_dllVersion = QString::number(version & 0xFFFF) + QLatin1Char('.') + QString::number(version >> 16);
    m_wmaLoaded = m_wma.load(common::joinPath(m_folder, QStringLiteral("libbasswma.so")));

    if (m_pluginOutput.bind(m_bass.handle())) {
        m_host = std::make_unique<PluginHost>(m_pluginOutput, common::joinPath(m_folder, QStringLiteral("Plugins")));
        m_host->start();
        m_host->setEngineWindow(&m_window);
        m_settings = std::make_unique<common::IniFile>(common::settingsFilePath(QStringLiteral("oggplayer.ini")));
        m_configForm = std::make_unique<TPluginConfigForm>(*m_host, *m_settings, applicationWindow);
    }
}

TBASSPlayer::~TBASSPlayer()
{
    m_fftTimer.stop();
    if (m_kind == TChannelKind::ChannelPlugin) {
        if (m_channel != 0)
            if (In_Module* plugin = module())
                plugin->Stop();
    } else if (m_state == TPlayerState::Playing) {
        Stop();
    }
    // The plug-ins and the emulator's stream go before the library they play through.
    m_configForm.reset();
    if (m_host) {
        m_host->shutDown();
        m_host.reset();
    }
    if (m_bass.isLoaded()) {
        m_bass.calls.BASS_Free();
        m_wma.unload();
        m_bass.unload();
    }
}

void TBASSPlayer::ShowError(const QString& message)
{
    const std::uint32_t code = m_bass.isLoaded() ? m_bass.calls.BASS_ErrorGetCode() : 0;
    desktop::showMessage(message + QStringLiteral("\r\n(error code: ") + QString::number(int(code)) +
                             QLatin1Char(')'),
                         QStringLiteral("Error"), desktop::MessageIcon::Error, desktop::MessageButtons::Ok);
}

In_Module* TBASSPlayer::module() const
{
    return m_host ? m_host->moduleOf(m_pluginSlot) : nullptr;
}

void TBASSPlayer::endSyncProc(HSYNC, std::uint32_t channel, std::uint32_t, void* user)
{
    static_cast<MessageWindow*>(user)->post(MsgPlayEnd, intptr_t(channel), 0);
}

void TBASSPlayer::flangerProc(HDSP, std::uint32_t, void* buffer, std::uint32_t length, void* user)
{
    static_cast<Flanger*>(user)->process(buffer, length);
}

// ---- messages ------------------------------------------------------------------------------

void TBASSPlayer::handleMessage(unsigned message, intptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case MsgPluginEOF:
        onPluginEOF();
        break;
    case MsgPluginStarted:
        onPluginStarted(lParam);
        break;
    case MsgOutputStream:
        if (m_kind == TChannelKind::ChannelPlugin)
            m_channel = std::uint32_t(wParam);
        break;
    case MsgPlayEnd:
        if (m_kind != TChannelKind::ChannelPlugin && m_kind != TChannelKind::ChannelNone &&
            std::uint32_t(wParam) == m_channel && m_state == TPlayerState::Playing) {
            m_state = TPlayerState::Stopped;
            if (OnPlayEnd)
                OnPlayEnd(this);
        }
        break;
    case MsgNewFFTData:
        if (OnNewFFTData)
            OnNewFFTData(this, m_bandOut);
        break;
    case MsgPluginFirst:
        m_pluginFirst = lParam != 0;
        break;
    default:
        break;
    }
}

void TBASSPlayer::onPluginEOF()
{
    m_busy = false;
    if (m_kind != TChannelKind::ChannelPlugin || m_state != TPlayerState::Playing)
        return;
    // The plug-in has decoded everything; what is still in the stream must be heard first.
    if (m_outputStarted)
        while (m_state == TPlayerState::Playing && m_channel > 1 &&
               m_bass.calls.BASS_ChannelIsActive(m_channel) == BASS_ACTIVE_PLAYING)
            letPendingMessagesRun(50);
    if (m_kind != TChannelKind::ChannelPlugin || m_state != TPlayerState::Playing)
        return;  // the user stopped or moved on while it ran out
    Stop();
    if (OnPlayEnd)
        OnPlayEnd(this);
}

void TBASSPlayer::onPluginStarted(intptr_t record)
{
    if (m_kind != TChannelKind::ChannelPlugin)
        return;
    m_busy = false;
    m_outputStarted = true;
    if (const auto* start = reinterpret_cast<const OutputEmulator::StartRecord*>(record)) {
        m_info.Channels = start->channels;
        m_info.SampleRate = start->sampleRate;
    }
    if (OnPluginStartPlay)
        OnPluginStartPlay(this, m_info.Channels, m_info.SampleRate);
    if (OnNewFFTData)
        m_fftTimer.start();
    SetEffects(m_effects);
}

// ---- stream information and opening --------------------------------------------------------

bool TBASSPlayer::GetStreamInfo(const QString& path, TStreamInfo& info, int& pluginIndex, TSupportedBy& supportedBy)
{
    info = TStreamInfo{};
    info.FileName = QFileInfo(path).fileName();
    supportedBy = TSupportedBy::SupportNone;
    pluginIndex = -1;
    bool result = false;
    const QString suffix = QFileInfo(path).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
    const auto byLibrary = [this](bool wma) {
        return (wma ? m_wmaLoaded : m_ready) ? TSupportedBy::SupportBASS : TSupportedBy::SupportNone;
    };

    if (extension == QLatin1String(".WAV")) {
        if (m_wav.ReadFromFile(path)) {
            info.FileSize = std::uint32_t(m_wav.fileSize());
            info.SampleRate = m_wav.sampleRate();
            info.Duration = msOf(m_wav.duration());
            info.Channels = m_wav.channels();
            supportedBy = byLibrary(false);
            result = true;
        }
    } else if (extension == QLatin1String(".MP3")) {
        if (m_mpeg.ReadFromFile(path)) {
            info.FileSize = std::uint32_t(m_mpeg.fileLength());
            info.SampleRate = std::uint32_t(m_mpeg.sampleRate());
            info.BitRate = std::uint32_t(m_mpeg.bitRate());
            info.Duration = msOf(m_mpeg.duration());
            info.Title = m_mpeg.title();
            info.Artist = m_mpeg.artist();
            info.Album = m_mpeg.album();
            info.Year = m_mpeg.year();
            info.Genre = m_mpeg.genre();
            info.GenreID = m_mpeg.id3v1().exists() ? m_mpeg.genreID() : 0;
            info.Track = std::uint8_t(m_mpeg.track());
            info.Comment = m_mpeg.comment();
            info.Channels = m_mpeg.channelModeText() == QLatin1String("Mono") ? 1 : 2;
            supportedBy = byLibrary(false);
            result = true;
        }
    } else if (extension == QLatin1String(".OGG") || extension == QLatin1String(".WMA")) {
        const bool wma = extension == QLatin1String(".WMA");
        const auto fill = [&](const auto& reader) {
            info.FileSize = std::uint32_t(reader.fileSize());
            info.SampleRate = reader.sampleRate();
            info.BitRate = std::uint32_t(reader.bitRate());
            info.Duration = msOf(reader.duration());
            info.Channels = reader.channels();
            info.Title = reader.title();
            info.Artist = reader.artist();
            info.Album = reader.album();
            info.Year = reader.year();
            info.Genre = reader.genre();
            info.Track = std::uint8_t(reader.track());
            info.Comment = reader.comment();
        };
        if (!wma && m_ogg.ReadFromFile(path)) {
            fill(m_ogg);
            supportedBy = byLibrary(false);
            result = true;
        } else if (wma && m_wmaInfo.ReadFromFile(path)) {
            fill(m_wmaInfo);
            supportedBy = byLibrary(true);
            result = true;
        }
    }

    if (!m_host)
        return result;
    const QString key = suffix.left(3).toUpper();
    const QByteArray file = QFile::encodeName(path);
    for (int slot = 0; slot < PluginHost::SlotCount; ++slot) {
        In_Module* plugin = m_host->moduleOf(slot);
        if (!plugin || !plugin->GetFileInfo || !m_host->infoOf(slot).FileExtensions.toUpper().contains(key))
            continue;
        pluginIndex = slot;
        std::vector<char> title(TitleBufferSize + 1, '\0');
        int length = 0;
        plugin->GetFileInfo(file.constData(), title.data(), &length);
        if (length <= 0)
            continue;
        if (supportedBy == TSupportedBy::SupportBASS) {
            supportedBy = TSupportedBy::SupportBoth;
        } else {
            supportedBy = m_ready ? TSupportedBy::SupportPlugin : TSupportedBy::SupportNone;
            info.Title = QString::fromUtf8(title.data(), int(qstrnlen(title.data(), TitleBufferSize)));
            info.Duration = std::uint32_t(length);
            result = true;
        }
        break;
    }
    return result;
}

void TBASSPlayer::releaseChannel()
{
    const BassCalls& bass = m_bass.calls;
    switch (m_kind) {
    case TChannelKind::ChannelStream:
        bass.BASS_StreamFree(m_channel);
        break;
    case TChannelKind::ChannelWMA:
        m_wma.calls.BASS_WMA_StreamFree(m_channel);
        break;
    case TChannelKind::ChannelMusic:
        bass.BASS_MusicFree(m_channel);
        break;
    case TChannelKind::ChannelPlugin:
        if (m_channel != 0)
            if (In_Module* plugin = module())
                plugin->Stop();
        break;
    case TChannelKind::ChannelNone:
        break;
    }
    m_channel = 0;
    m_kind = TChannelKind::ChannelNone;
    m_fftTimer.stop();
}

void TBASSPlayer::forgetEffectHandles()
{
    m_flangerHandle = 0;
    m_eqHandles.fill(0);
    m_echoHandle = 0;
    m_reverbHandle = 0;
}

bool TBASSPlayer::Open(const QString& path)
{
    if (!m_ready) {
        desktop::showMessage(QStringLiteral("Player is not ready !"), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return false;
    }
    TStreamInfo info;
    int pluginIndex = -1;
    TSupportedBy supportedBy = TSupportedBy::SupportNone;
    if (!GetStreamInfo(path, info, pluginIndex, supportedBy)) {
        ShowError(QStringLiteral("Invalid stream file(") + path + QStringLiteral(") !"));
        return false;
    }
    releaseChannel();
    forgetEffectHandles();

    if (supportedBy == TSupportedBy::SupportPlugin || (supportedBy == TSupportedBy::SupportBoth && m_pluginFirst)) {
        m_kind = TChannelKind::ChannelPlugin;
        m_pluginSlot = pluginIndex;
        m_host->select(pluginIndex);
        m_outputStarted = false;
    } else {
        const BassCalls& bass = m_bass.calls;
        QByteArray file = QFile::encodeName(path);
        if ((m_channel = bass.BASS_StreamCreateFile(0, file.data(), 0, 0, 0)) != 0)
            m_kind = TChannelKind::ChannelStream;
        else if (m_wmaLoaded && (m_channel = m_wma.calls.BASS_WMA_StreamCreateFile(0, file.data(), 0, 0, 0)) != 0)
            m_kind = TChannelKind::ChannelWMA;
        else if ((m_channel = bass.BASS_MusicLoad(0, file.data(), 0, 0, 0)) != 0)
            m_kind = TChannelKind::ChannelMusic;
        if (m_kind == TChannelKind::ChannelNone) {
            ShowError(QStringLiteral("Can't play the file"));
            return false;
        }
        const std::uint32_t flags = bass.BASS_ChannelGetFlags(m_channel);
        if (flags != std::uint32_t(-1) && (flags & BASS_SAMPLE_8BITS)) {
            releaseChannel();
            ShowError(QStringLiteral("Sound card does not support 16-bit sources."));
            return false;
        }
        SetEffects(m_effects);
    }
    m_fileName = path;
    m_info = info;
    m_supportedBy = supportedBy;
    m_state = TPlayerState::Ready;
    return true;
}

// ---- transport -----------------------------------------------------------------------------

bool TBASSPlayer::pluginStart()
{
    In_Module* plugin = module();
    if (!plugin)
        return false;
    m_busy = true;
    m_outputStarted = false;
    m_channel = 1;
    plugin->Play(QFile::encodeName(m_fileName).constData());
    bool started = false;
    for (int check = 0; check < PluginStartChecks && !started; ++check) {
        started = plugin->GetOutputTime() > PluginStartMinimumMs;
        if (!started)
            letPendingMessagesRun(PluginStartSleepMs);
    }
    m_busy = false;
    return started;
}

bool TBASSPlayer::startChannel()
{
    const BassCalls& bass = m_bass.calls;
    switch (m_kind) {
    case TChannelKind::ChannelMusic:
        return bass.BASS_MusicPlay(m_channel);
    case TChannelKind::ChannelStream:
        return bass.BASS_StreamPlay(m_channel, 0, 0);
    case TChannelKind::ChannelWMA:
        return m_wma.calls.BASS_WMA_StreamPlay(m_channel, 0, 0);
    case TChannelKind::ChannelPlugin:
        return pluginStart();
    case TChannelKind::ChannelNone:
        break;
    }
    return false;
}

void TBASSPlayer::enableFFT()
{
    if (OnNewFFTData)
        m_fftTimer.start();
}

void TBASSPlayer::Play()
{
    if (m_busy || m_kind == TChannelKind::ChannelNone || m_state == TPlayerState::Playing)
        return;
    if (m_state == TPlayerState::Paused) {
        Resume();
        return;
    }
    if (m_state == TPlayerState::Stopped) {
        if (m_kind != TChannelKind::ChannelPlugin)
            SetPosition(0);
        Restart();
        return;
    }
    if (!startChannel())
        return;
    if (m_kind == TChannelKind::ChannelWMA)
        m_endSync = m_wma.calls.BASS_WMA_ChannelSetSync(m_channel, BASS_SYNC_END, 0, &endSyncProc, &m_window);
    else if (m_kind != TChannelKind::ChannelPlugin)
        m_endSync = m_bass.calls.BASS_ChannelSetSync(m_channel, BASS_SYNC_END, 0, &endSyncProc, &m_window);
    m_state = TPlayerState::Playing;
    if (m_kind != TChannelKind::ChannelPlugin)
        enableFFT();
}

void TBASSPlayer::Restart()
{
    if (m_state != TPlayerState::Stopped || m_busy)
        return;
    if (!startChannel())
        return;
    m_state = TPlayerState::Playing;
    if (m_kind != TChannelKind::ChannelPlugin)
        enableFFT();
}

void TBASSPlayer::Pause()
{
    if (m_state != TPlayerState::Playing)
        return;
    if (m_kind == TChannelKind::ChannelPlugin) {
        if (In_Module* plugin = module())
            plugin->Pause();
    } else {
        m_bass.calls.BASS_ChannelPause(m_channel);
    }
    m_state = TPlayerState::Paused;
}

void TBASSPlayer::Resume()
{
    if (m_state != TPlayerState::Paused)
        return;
    if (m_kind == TChannelKind::ChannelPlugin) {
        if (In_Module* plugin = module())
            plugin->UnPause();
    } else {
        m_bass.calls.BASS_ChannelResume(m_channel);
    }
    m_state = TPlayerState::Playing;
    if (m_kind != TChannelKind::ChannelPlugin || m_outputStarted)
        enableFFT();
}

void TBASSPlayer::SetPaused(bool paused)
{
    if (paused)
        Pause();
    else
        Resume();
}

void TBASSPlayer::Stop()
{
    if (m_state != TPlayerState::Playing)
        return;
    if (m_kind == TChannelKind::ChannelPlugin) {
        if (m_channel != 0) {
            if (In_Module* plugin = module())
                plugin->Stop();
            m_channel = 0;
            forgetEffectHandles();
        }
    } else {
        m_bass.calls.BASS_ChannelStop(m_channel);
    }
    m_state = TPlayerState::Stopped;
}

void TBASSPlayer::SetPosition(std::uint32_t ms)
{
    if (m_kind == TChannelKind::ChannelNone || ms > m_info.Duration || m_busy)
        return;
    if (m_kind == TChannelKind::ChannelPlugin) {
        In_Module* plugin = module();
        if (!plugin)
            return;
        if (m_state == TPlayerState::Playing && m_outputStarted)
            m_busy = true;
        m_host->markSeek();
        plugin->SetOutputTime(int(ms));
        for (int round = 0; round < PluginSeekRounds && m_state == TPlayerState::Playing; ++round) {
            if (!m_busy) {
                m_fftTimer.start();
                break;
            }
            letPendingMessagesRun(PluginSeekSleepMs);
        }
        m_busy = false;
        return;
    }
    if (m_kind == TChannelKind::ChannelMusic)
        return;
    const std::int64_t bytes = m_bass.calls.BASS_ChannelSeconds2Bytes(m_channel, float(ms) / 1000.0f);
    if (m_kind == TChannelKind::ChannelStream)
        m_bass.calls.BASS_ChannelSetPosition(m_channel, bytes);
    else
        m_wma.calls.BASS_WMA_ChannelSetPosition(m_channel, bytes);
}

std::uint32_t TBASSPlayer::bytesToMs(std::int64_t bytes)
{
    if (bytes < 0)
        bytes = 0;
    return msOf(double(m_bass.calls.BASS_ChannelBytes2Seconds(m_channel, bytes)));
}

std::uint32_t TBASSPlayer::GetLength()
{
    switch (m_kind) {
    case TChannelKind::ChannelStream:
        return bytesToMs(m_bass.calls.BASS_StreamGetLength(m_channel));
    case TChannelKind::ChannelWMA:
        return bytesToMs(m_wma.calls.BASS_WMA_StreamGetLength(m_channel));
    case TChannelKind::ChannelMusic:
        return bytesToMs(m_bass.calls.BASS_MusicGetLength(m_channel, 1));
    case TChannelKind::ChannelPlugin:
        return m_info.Duration;
    case TChannelKind::ChannelNone:
        break;
    }
    return 0;
}

std::uint32_t TBASSPlayer::GetPosition()
{
    switch (m_kind) {
    case TChannelKind::ChannelStream:
    case TChannelKind::ChannelMusic:
        return bytesToMs(m_bass.calls.BASS_ChannelGetPosition(m_channel));
    case TChannelKind::ChannelWMA:
        return bytesToMs(m_wma.calls.BASS_WMA_ChannelGetPosition(m_channel));
    case TChannelKind::ChannelPlugin: {
        if (m_state == TPlayerState::Ready || !m_host)
            return 0;
        const int ms = m_host->outputTime(m_outputStarted);
        return ms > 0 ? std::uint32_t(ms) : 0;
    }
    case TChannelKind::ChannelNone:
        break;
    }
    return 0;
}

void TBASSPlayer::SetVolume(int volume)
{
    if (!m_ready)
        return;
    volume = volume > 100 ? 100 : (volume < -1 ? 0 : volume);
    if (m_kind == TChannelKind::ChannelMusic) {
        m_bass.calls.BASS_SetGlobalVolumes(volume, -1, -1);
        m_musicVolume = volume;
    } else {
        m_bass.calls.BASS_SetGlobalVolumes(-1, -1, volume);
        m_streamVolume = volume;
    }
}

// ---- effects and spectrum ------------------------------------------------------------------

void TBASSPlayer::SetEffects(std::uint8_t flags)
{
    m_effects = flags;
    if (m_kind == TChannelKind::ChannelNone || !m_ready)
        return;
    const BassCalls& bass = m_bass.calls;
    // On the plug-in route there is nothing to attach to until the output stream exists.
    if (m_kind == TChannelKind::ChannelPlugin && m_channel <= 1)
        return;

    if ((flags & EffectFlanger) && m_flangerHandle == 0) {
        m_flanger.reset();
        m_flangerHandle = bass.BASS_ChannelSetDSP(m_channel, &flangerProc, &m_flanger);
    } else if (!(flags & EffectFlanger) && m_flangerHandle != 0) {
        if (bass.BASS_ChannelRemoveDSP(m_channel, m_flangerHandle))
            m_flangerHandle = 0;
    }
    if (!m_dx8)
        return;

    for (int band = 0; band < EqualizerBandCount; ++band) {
        std::uint32_t& handle = m_eqHandles[size_t(band)];
        if (flags & EffectEqualizer) {
            if (handle == 0)
                handle = bass.BASS_ChannelSetFX(m_channel, BASS_FX_PARAMEQ);
            BASS_FXPARAMEQ eq{m_bands[size_t(band)].centre, m_bands[size_t(band)].bandwidth, m_bands[size_t(band)].gain};
            if (handle != 0)
                bass.BASS_FXSetParameters(handle, &eq);
        } else if (handle != 0 && bass.BASS_ChannelRemoveFX(m_channel, handle)) {
            handle = 0;
        }
    }

    if (flags & EffectEcho) {
        if (m_echoHandle == 0)
            m_echoHandle = bass.BASS_ChannelSetFX(m_channel, BASS_FX_ECHO);
        BASS_FXECHO echo{};
        if (m_echoHandle != 0 && bass.BASS_FXGetParameters(m_echoHandle, &echo)) {
            echo.fWetDryMix = 30;
            echo.fFeedback = 30;
            bass.BASS_FXSetParameters(m_echoHandle, &echo);
        }
    } else if (m_echoHandle != 0 && bass.BASS_ChannelRemoveFX(m_channel, m_echoHandle)) {
        m_echoHandle = 0;
    }

    if (flags & EffectReverb) {
        if (m_reverbHandle == 0)
            m_reverbHandle = bass.BASS_ChannelSetFX(m_channel, BASS_FX_REVERB);
        BASS_FXREVERB reverb{};
        if (m_reverbHandle != 0 && bass.BASS_FXGetParameters(m_reverbHandle, &reverb)) {
            reverb = BASS_FXREVERB{0.0f, 0.0f, 1000.0f, 0.1f};
            bass.BASS_FXSetParameters(m_reverbHandle, &reverb);
        }
    } else if (m_reverbHandle != 0 && bass.BASS_ChannelRemoveFX(m_channel, m_reverbHandle)) {
        m_reverbHandle = 0;
    }
}

void TBASSPlayer::SetEQGains(const std::array<float, EqualizerBandCount>& gains)
{
    if (!m_dx8)
        return;
    for (int band = 0; band < EqualizerBandCount; ++band) {
        EqualizerBand& b = m_bands[size_t(band)];
        b.gain = clampedEqualizerGain(gains[size_t(band)]);
        const std::uint32_t handle = m_eqHandles[size_t(band)];
        if (!(m_effects & EffectEqualizer) || handle == 0)
            continue;
        BASS_FXPARAMEQ eq{};
        if (m_bass.calls.BASS_FXGetParameters(handle, &eq) && std::fabs(eq.fGain - b.gain) >= 0.001f) {
            eq = BASS_FXPARAMEQ{b.centre, b.bandwidth, b.gain};
            m_bass.calls.BASS_FXSetParameters(handle, &eq);
        }
    }
}

void TBASSPlayer::FFTTimerTimer()
{
    if (!m_ready || m_channel <= 1 || m_bass.calls.BASS_ChannelIsActive(m_channel) != BASS_ACTIVE_PLAYING) {
        m_fftTimer.stop();
        return;
    }
    float magnitudes[SpectrumBands::MagnitudeCount];
    if (m_bass.calls.BASS_ChannelGetData(m_channel, magnitudes, BASS_DATA_FFT512) == std::uint32_t(-1)) {
        m_bandOut.fill(0);
        return;
    }
    SpectrumBands::update(magnitudes, m_bandOut);
    m_window.post(MsgNewFFTData, 0, 0);
}

// ---- file types and plug-ins ---------------------------------------------------------------

QString TBASSPlayer::GetNativeFileTypes() const
{
    if (!m_ready)
        return {};
    return m_wmaLoaded ? QStringLiteral("*.wav;*.mp3;*.ogg;*.wma;") : QStringLiteral("*.wav;*.mp3;*.ogg;");
}

QString TBASSPlayer::GetPluginFileTypes() const
{
    return m_host ? m_host->pluginFileTypes() : QString();
}

void TBASSPlayer::ShowPluginConfig()
{
    if (!m_configForm) {
        desktop::showMessage(QStringLiteral("Player is not ready !"), QStringLiteral("Confirm"),
                             desktop::MessageIcon::Warning, desktop::MessageButtons::Ok);
        return;
    }
    m_configForm->ShowPluginConfig(m_ready, m_pluginFirst, &m_window);
}

void TBASSPlayer::LoadStartupPlugins(const QStringList& names)
{
    if (!m_host || !m_host->isReady())
        return;
    for (const QString& name : names)
        if (QFileInfo::exists(common::joinPath(m_host->pluginFolder(), name)))
            m_host->load(name);
    m_pluginFirst = RememberedPlugins::restore(*m_host, *m_settings);
}
