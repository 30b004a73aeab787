// Design note: threads of the engine.
//
// The engine, its engine window (a MessageWindow), the FFT timer, the route and the plug-in
// host live on the user-interface thread, and every operation, signal and callback of the
// engine runs there. Three things run elsewhere:
// - the end-of-channel callback (library mixing thread) only posts MsgPlayEnd, with the ended
//   channel's handle, to the engine window; the join callback likewise posts MsgJoinDecoded;
// - the flanger (library mixing thread) is the only user of the Flanger state while it is
//   installed; the state is reset only before the processor is installed (ChannelEffects);
// - the output emulator (plug-in thread, mixing thread) reaches the engine only through its
//   posted messages (MsgOutputStream, MsgPluginStarted, MsgPluginEOF), which go to the route.
// No lock is shared with those threads.
//
// Ownership: the engine owns the route of the open file; releasing it (Open of another file,
// the engine's end) also drops the route's pending waits and their continuations.
//
// Stale notices are dropped on arrival. MsgPlayEnd counts only for the route's own channel and
// while the engine is playing (the user stopped or opened another file meanwhile). Plug-in
// notices go to the route, and only a plug-in route acts on them. The playback number
// (m_playback) rises with every Open, start and Stop; a plug-in's end, which is only reported
// once the stream has run dry, and a plug-in start's continuation carry the number they began
// in and are ignored unless it is still the current one.
//
// Gapless joins: the library tells when the joined file's first sample is decoded, which is
// ahead of what is heard by the output's buffer. The engine's view (file name, information,
// position) moves to the joined file only when the heard position has reached the join: the
// follow timer checks it, every 250 ms while nothing is due and every 10 ms once the join is
// decoded. A stale MsgJoinDecoded (the route was released, or holds no join) is dropped, and an
// end that arrives before the check moves the view first, so OnPlayEnd always follows `joined`.
//
// Nothing waits inside a message handler: a plug-in's start, seek and last sound are states of
// the route with timers that check again (PluginRoute.cpp); the busy flag keeps Play, Restart
// and seeks from starting a second wait meanwhile.

#include "player/TBASSPlayer.h"

#include "common/ProgramPaths.h"
#include "common/RegularFile.h"
#include "player/MusicRoute.h"
#include "player/PluginHost.h"
#include "player/RememberedPlugins.h"
#include "player/SpectrumBands.h"
#include "player/StreamRoute.h"
#include "player/TPluginConfigForm.h"
#include "player/WmaRoute.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RequiredVersion = 7u * 65536u + 1u;
constexpr int TitleBufferSize = 256;
// How long before the end the next file is joined: well within what the library needs.
constexpr std::uint32_t JoinLeadMs = 4000;
constexpr int FollowCheckMs = 250;
constexpr int JoinCheckMs = 10;

} // namespace

TBASSPlayer::TBASSPlayer(QWidget* applicationWindow, const QString& programFolder, common::IniFile* settings)
    : m_appWindow(applicationWindow)
    , m_folder(programFolder.isEmpty() ? common::programFolder() : programFolder)
    , m_settings(settings)
{
    m_window.setHandler([this](unsigned message, intptr_t w, intptr_t l) { handleMessage(message, w, l); });
    m_fftTimer.setInterval(33);
    QObject::connect(&m_fftTimer, &QTimer::timeout, this, [this] { FFTTimerTimer(); });
    m_followTimer.setInterval(FollowCheckMs);
    QObject::connect(&m_followTimer, &QTimer::timeout, this, [this] { followTimerTimer(); });

    // What fails here is kept for whoever shows it once the engine exists.
    const auto done = qScopeGuard([this] { m_constructing = false; });
    if (!m_bass.load(common::joinPath(m_folder, QStringLiteral("libbass.so"))))
        return;
    const BassCalls& bass = m_bass.calls;
    const std::uint32_t version = bass.BASS_GetVersion();
    if (version < RequiredVersion) {
        fail(QStringLiteral("BASS version is not 1.7 or higher"));
        return;
    }
    if (!bass.BASS_Init(-1, 44100, 0, applicationWindow)) {
        fail(QStringLiteral("Can't initialize device"));
        return;
    }
    if (!bass.BASS_Start())
        return;
    m_ready = true;
    BASS_INFO info{};
    info.size = sizeof info;
    bass.BASS_GetInfo(&info);
    m_effects.setDx8(info.dsver >= 8);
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
        if (!m_settings) {
            m_ownSettings = std::make_unique<common::IniFile>(common::settingsFilePath(QStringLiteral("oggplayer.ini")));
            m_settings = m_ownSettings.get();
        }
        m_configForm = std::make_unique<TPluginConfigForm>(*m_host, *m_settings, applicationWindow);
    }
}

TBASSPlayer::~TBASSPlayer()
{
    m_fftTimer.stop();
    m_followTimer.stop();
    if (m_route)
        m_route->stopForExit(m_state == TPlayerState::Playing);
    m_route.reset();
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

void TBASSPlayer::fail(const QString& message)
{
    const int code = m_bass.isLoaded() ? int(m_bass.calls.BASS_ErrorGetCode()) : 0;
    const EngineFailure failure{EngineFailure::Kind::LibraryError, message, code};
    if (m_constructing)
        m_startupFailure = failure;
    else
        emit failed(failure);
}

void TBASSPlayer::failNotReady()
{
    emit failed(EngineFailure{EngineFailure::Kind::NotReady, {}, 0});
}

TChannelKind TBASSPlayer::ChannelKind() const
{
    return m_route ? m_route->kind() : TChannelKind::ChannelNone;
}

bool TBASSPlayer::IsBusy() const
{
    return m_route && m_route->busy();
}

std::uint32_t TBASSPlayer::channel() const
{
    return m_route ? m_route->channel() : 0;
}

void TBASSPlayer::endSyncProc(HSYNC, std::uint32_t channel, std::uint32_t, void* user)
{
    static_cast<MessageWindow*>(user)->post(MsgPlayEnd, intptr_t(channel), 0);
}

void TBASSPlayer::joinSyncProc(HSYNC, std::uint32_t channel, std::uint32_t, void* user)
{
    static_cast<MessageWindow*>(user)->post(MsgJoinDecoded, intptr_t(channel), 0);
}

// ---- messages ------------------------------------------------------------------------------

void TBASSPlayer::handleMessage(unsigned message, intptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case MsgPluginEOF:
    case MsgPluginStarted:
    case MsgOutputStream:
        if (m_route)
            m_route->pluginNotice(message, wParam, lParam);
        break;
    case MsgJoinDecoded:
        if (m_route && m_route->owns(std::uint32_t(wParam)) && m_route->joinQueued()) {
            m_followTimer.setInterval(JoinCheckMs);
            followTimerTimer();
        }
        break;
    case MsgPlayEnd:
        if (m_route && m_route->owns(std::uint32_t(wParam)) && m_state == TPlayerState::Playing) {
            if (m_route->passJoin())
                enterJoined();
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

void TBASSPlayer::pluginOutputStarted(const OutputEmulator::StartRecord* start)
{
    if (start) {
        m_info.Channels = start->channels;
        m_info.SampleRate = start->sampleRate;
    }
    if (OnPluginStartPlay)
        OnPluginStartPlay(this, m_info.Channels, m_info.SampleRate);
    if (OnNewFFTData)
        m_fftTimer.start();
    SetEffects(m_effects.flags());
}

void TBASSPlayer::pluginSeekLanded()
{
    m_fftTimer.start();
}

void TBASSPlayer::pluginFinished(std::uint64_t playback)
{
    if (playback != m_playback || m_state != TPlayerState::Playing)
        return;  // the user stopped or moved on while it ran out
    Stop();
    if (OnPlayEnd)
        OnPlayEnd(this);
}

// ---- stream information and opening --------------------------------------------------------

bool TBASSPlayer::GetStreamInfo(const QString& path, TStreamInfo& info, int& pluginIndex, TSupportedBy& supportedBy)
{
    pluginIndex = -1;
    supportedBy = TSupportedBy::SupportNone;
    // A FIFO would block every reader for good and /dev/zero would never end: only an ordinary
    // file reaches the libraries and the plug-ins.
    if (!common::regularFileProblem(path).isEmpty())
        return false;
    const StreamInfoReader::Family family = m_reader.read(path, info);
    bool result = family != StreamInfoReader::Family::None;
    if (result && (family == StreamInfoReader::Family::Wma ? m_wmaLoaded : m_ready))
        supportedBy = TSupportedBy::SupportBASS;

    if (!m_host)
        return result;
    const QString key = QFileInfo(path).suffix().left(3).toUpper();
    // No extension names no plug-in (every list "contains" the empty text).
    if (key.isEmpty())
        return result;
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

void TBASSPlayer::releaseRoute()
{
    m_fftTimer.stop();
    m_followTimer.stop();
    m_followTimer.setInterval(FollowCheckMs);
    m_following = {};
    m_followAsked = false;
    if (!m_route)
        return;
    m_route->release();
    // An owner's callback may open another file while the route is still on the call stack
    // (its start or end just reported); the released route goes once that call has returned.
    std::shared_ptr<PlaybackRoute> released(std::move(m_route));
    QTimer::singleShot(0, this, [released] {});
}

std::unique_ptr<PlaybackRoute> TBASSPlayer::openLibraryRoute(const QString& path)
{
    // The library's streams first, then the WMA add-on's, then tracker music.
    if (auto stream = StreamRoute::open(m_bass.calls, path))
        return stream;
    if (m_wmaLoaded)
        if (auto wma = WmaRoute::open(m_bass.calls, m_wma.calls, path))
            return wma;
    return MusicRoute::open(m_bass.calls, path);
}

bool TBASSPlayer::Open(const QString& path)
{
    if (!m_ready) {
        failNotReady();
        return false;
    }
    TStreamInfo info;
    int pluginIndex = -1;
    TSupportedBy supportedBy = TSupportedBy::SupportNone;
    if (!GetStreamInfo(path, info, pluginIndex, supportedBy)) {
        fail(QStringLiteral("Invalid stream file(") + path + QStringLiteral(") !"));
        return false;
    }
    releaseRoute();
    m_effects.forget();
    ++m_playback;

    if (supportedBy == TSupportedBy::SupportPlugin || (supportedBy == TSupportedBy::SupportBoth && m_pluginFirst)) {
        m_route = std::make_unique<PluginRoute>(m_bass.calls, *m_host, pluginIndex, path, info.Duration,
                                                static_cast<PluginRoute::Listener&>(*this));
    } else {
        m_route = openLibraryRoute(path);
        if (!m_route) {
            fail(QStringLiteral("Can't play the file"));
            return false;
        }
        const std::uint32_t flags = m_bass.calls.BASS_ChannelGetFlags(m_route->channel());
        if (flags != std::uint32_t(-1) && (flags & BASS_SAMPLE_8BITS)) {
            releaseRoute();
            fail(QStringLiteral("Sound card does not support 16-bit sources."));
            return false;
        }
        SetEffects(m_effects.flags());
        if (m_route->joinsFollowing())
            m_followTimer.start();
    }
    m_fileName = path;
    m_info = info;
    m_supportedBy = supportedBy;
    m_state = TPlayerState::Ready;
    return true;
}

// ---- transport -----------------------------------------------------------------------------

void TBASSPlayer::enableFFT()
{
    if (OnNewFFTData)
        m_fftTimer.start();
}

void TBASSPlayer::startRoute(bool first)
{
    const std::uint64_t playback = ++m_playback;
    m_route->start([this, playback, first](bool ok) {
        if (!ok || playback != m_playback)
            return;  // a failed start changes nothing
        if (first)
            m_route->setEndNotice(&endSyncProc, &m_window);
        m_state = TPlayerState::Playing;
        // A plug-in's spectrum starts with its output (pluginOutputStarted).
        if (m_route->hasOutput())
            enableFFT();
        // A file shorter than the lead asks for its follower at once.
        if (m_followTimer.isActive())
            followTimerTimer();
        emit started();
    });
}

void TBASSPlayer::Play()
{
    if (!m_route || IsBusy() || m_state == TPlayerState::Playing)
        return;
    if (m_state == TPlayerState::Paused) {
        Resume();
        return;
    }
    if (m_state == TPlayerState::Stopped) {
        m_route->rewind();
        Restart();
        return;
    }
    startRoute(true);
}

void TBASSPlayer::Restart()
{
    if (!m_route || m_state != TPlayerState::Stopped || IsBusy())
        return;
    startRoute(false);
}

void TBASSPlayer::Pause()
{
    if (m_state != TPlayerState::Playing)
        return;
    if (m_route)
        m_route->pause();
    m_state = TPlayerState::Paused;
}

void TBASSPlayer::Resume()
{
    if (m_state != TPlayerState::Paused)
        return;
    if (m_route)
        m_route->resume();
    m_state = TPlayerState::Playing;
    if (m_route && m_route->hasOutput())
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
    if (m_route) {
        m_route->stop();
        // A stopped plug-in's stream is gone, and the effects with it.
        if (m_route->channel() == 0)
            m_effects.forget();
    }
    ++m_playback;
    m_state = TPlayerState::Stopped;
}

void TBASSPlayer::SetPosition(std::uint32_t ms)
{
    if (!m_route || ms > m_info.Duration || IsBusy())
        return;
    m_route->seek(ms);
    // A join decoded before the seek is decoded again when the playback gets there.
    if (m_followTimer.isActive())
        m_followTimer.setInterval(FollowCheckMs);
}

std::uint32_t TBASSPlayer::GetLength()
{
    return m_route ? m_route->length() : 0;
}

std::uint32_t TBASSPlayer::GetPosition()
{
    return m_route ? m_route->position(m_state == TPlayerState::Ready) : 0;
}

void TBASSPlayer::SetVolume(int volume)
{
    if (!m_ready)
        return;
    volume = volume > 100 ? 100 : (volume < -1 ? 0 : volume);
    if (m_route && m_route->usesMusicVolume()) {
        m_bass.calls.BASS_SetGlobalVolumes(volume, -1, -1);
        m_musicVolume = volume;
    } else {
        m_bass.calls.BASS_SetGlobalVolumes(-1, -1, volume);
        m_streamVolume = volume;
    }
}

// ---- gapless joins -------------------------------------------------------------------------

void TBASSPlayer::followTimerTimer()
{
    if (!m_route) {
        m_followTimer.stop();
        return;
    }
    if (m_route->joinQueued()) {
        if (m_route->passJoin())
            enterJoined();
        return;
    }
    if (m_followAsked || m_state != TPlayerState::Playing || !OnQueryNextFile)
        return;
    const std::uint32_t length = m_route->length();
    if (length > m_route->position(false) + JoinLeadMs)
        return;
    m_followAsked = true;
    queueFollowing(OnQueryNextFile(this));
}

bool TBASSPlayer::playsAsLibraryStream(const QString& path, TStreamInfo& info, TSupportedBy& supportedBy)
{
    int pluginIndex = -1;
    if (!GetStreamInfo(path, info, pluginIndex, supportedBy))
        return false;
    if (supportedBy != TSupportedBy::SupportBASS && (supportedBy != TSupportedBy::SupportBoth || m_pluginFirst))
        return false;
    // Open refuses an 8-bit source with a message; such a file keeps going that way.
    const std::unique_ptr<StreamRoute> probe = StreamRoute::open(m_bass.calls, path);
    if (!probe)
        return false;
    const std::uint32_t flags = m_bass.calls.BASS_ChannelGetFlags(probe->channel());
    probe->release();
    return flags != std::uint32_t(-1) && !(flags & BASS_SAMPLE_8BITS);
}

void TBASSPlayer::queueFollowing(const QString& path)
{
    TStreamInfo info;
    TSupportedBy supportedBy = TSupportedBy::SupportNone;
    if (path.isEmpty() || !playsAsLibraryStream(path, info, supportedBy))
        return;
    // Another rate or channel count, or the end already decoded: the usual way after the end.
    if (!m_route->queueFollowing(path, &joinSyncProc, &m_window))
        return;
    m_following = Following{path, info, supportedBy};
}

void TBASSPlayer::enterJoined()
{
    m_fileName = m_following.path;
    m_info = m_following.info;
    m_supportedBy = m_following.supportedBy;
    m_following = {};
    m_followAsked = false;
    m_followTimer.setInterval(FollowCheckMs);
    emit joined();
}

// ---- effects and spectrum ------------------------------------------------------------------

void TBASSPlayer::SetEffects(std::uint8_t flags)
{
    m_effects.setFlags(flags);
    // Nothing to attach to without a channel (a plug-in's output may not exist yet).
    if (!m_ready || channel() == 0)
        return;
    m_effects.apply(channel());
}

void TBASSPlayer::SetEQGains(const std::array<float, EqualizerBandCount>& gains)
{
    m_effects.setGains(gains);
}

void TBASSPlayer::FFTTimerTimer()
{
    const std::uint32_t playing = channel();
    if (!m_ready || playing == 0 || m_bass.calls.BASS_ChannelIsActive(playing) != BASS_ACTIVE_PLAYING) {
        m_fftTimer.stop();
        return;
    }
    float magnitudes[SpectrumBands::MagnitudeCount];
    if (m_bass.calls.BASS_ChannelGetData(playing, magnitudes, BASS_DATA_FFT512) == std::uint32_t(-1)) {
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
        failNotReady();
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
    QStringList refused;
    m_pluginFirst = RememberedPlugins::restore(*m_host, *m_settings, &refused);
    if (!refused.isEmpty())
        emit failed({EngineFailure::Kind::PluginsRefused, refused.join(QStringLiteral("\r\n")), 0});
}
