// Design note: the waits of the plug-in route.
//
// Everything here runs on the user-interface thread. The plug-in decodes on its own thread and
// the library mixes on its own; both reach this route only through the output emulator's
// posted notices (MsgOutputStream, MsgPluginStarted, MsgPluginEOF), which the engine window
// hands to pluginNotice() in the order they were posted.
//
// Three things must wait for the plug-in: a start (until the plug-in reports more than 200 ms
// of output), a seek (until the emulator's output has restarted) and the end of a file (until
// the stream has played what the plug-in wrote). Each is one state of the route (m_wait) and a
// single-shot timer that checks again; the first check is made at once, so nothing waits when
// the answer is already there. Only one wait exists at a time: Play, Restart and seeks are
// refused while a start or seek is awaited (busy), and a new wait replaces an old one.
//
// A short file can be decoded and played out before its start is confirmed (a fast device):
// an end of file that arrives while the start is awaited is kept and acted on once the start
// has succeeded, so it is never lost.
//
// Ownership and stale notices: the route owns its timer and the start's continuation, so an
// engine that releases the route (another file opened, the engine closing) drops every
// pending check with it. The end-of-file wait carries the engine's playback number; when it
// is over the engine ignores it unless that playback is still the current one and playing (the
// user stopped, paused or played again meanwhile).

#include "player/PluginRoute.h"

#include "player/OutputEmulator.h"
#include "player/PluginHost.h"

#include <QFile>

#include <utility>

PluginRoute::PluginRoute(const BassCalls& bass, PluginHost& host, int slot, QString path, std::uint32_t durationMs,
                         Listener& listener)
    : m_bass(bass), m_host(host), m_slot(slot), m_path(std::move(path)), m_duration(durationMs), m_listener(listener)
{
    m_host.select(slot);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { checkAgain(); });
}

In_Module* PluginRoute::module() const
{
    return m_host.moduleOf(m_slot);
}

void PluginRoute::beginWait(Wait wait, int intervalMs)
{
    m_wait = wait;
    m_checks = 0;
    m_timer.setInterval(intervalMs);
    checkAgain();
}

void PluginRoute::endWait()
{
    m_wait = Wait::None;
    m_timer.stop();
}

void PluginRoute::checkAgain()
{
    bool over = true;
    switch (m_wait) {
    case Wait::Start:
        over = checkStart();
        break;
    case Wait::Seek:
        over = checkSeek();
        break;
    case Wait::Drain:
        over = checkDrain();
        break;
    case Wait::None:
        break;
    }
    if (over)
        endWait();
    else
        m_timer.start();
}

// ---- start -----------------------------------------------------------------------------

void PluginRoute::start(Done done)
{
    In_Module* plugin = module();
    if (!plugin) {
        done(false);
        return;
    }
    m_busy = true;
    m_outputStarted = false;
    m_channel = 1;
    m_startDone = std::move(done);
    plugin->Play(QFile::encodeName(m_path).constData());
    beginWait(Wait::Start, StartIntervalMs);
}

bool PluginRoute::checkStart()
{
    In_Module* plugin = module();
    const bool started = plugin && plugin->GetOutputTime() > StartMinimumMs;
    if (!started && ++m_checks < StartChecks)
        return false;
    m_busy = false;
    // The continuation may start another wait; this one is over first.
    m_wait = Wait::None;
    Done done = std::move(m_startDone);
    m_startDone = nullptr;
    if (done)
        done(started);
    // A short file can reach its end before its start was confirmed; that end counts now.
    if (std::exchange(m_endBeforeStart, false) && started)
        onEndOfFile();
    return m_wait == Wait::None;
}

// ---- transport ---------------------------------------------------------------------------

void PluginRoute::pause()
{
    if (In_Module* plugin = module())
        plugin->Pause();
}

void PluginRoute::resume()
{
    if (In_Module* plugin = module())
        plugin->UnPause();
}

void PluginRoute::stop()
{
    if (m_channel == 0)
        return;
    if (In_Module* plugin = module())
        plugin->Stop();
    m_channel = 0;
}

void PluginRoute::release()
{
    endWait();
    m_startDone = nullptr;
    m_endBeforeStart = false;
    if (m_channel != 0)
        if (In_Module* plugin = module())
            plugin->Stop();
    m_channel = 0;
}

std::uint32_t PluginRoute::position(bool ready)
{
    if (ready)
        return 0;
    // A seek that has not landed yet shows where it goes.
    if (m_wait == Wait::Seek && m_busy)
        return m_seekTarget;
    const int ms = m_host.outputTime(m_outputStarted);
    return ms > 0 ? std::uint32_t(ms) : 0;
}

// ---- seek ------------------------------------------------------------------------------

void PluginRoute::seek(std::uint32_t ms)
{
    In_Module* plugin = module();
    if (!plugin)
        return;
    const bool playing = m_listener.isPlaying();
    if (playing && m_outputStarted)
        m_busy = true;
    m_seekTarget = ms;
    m_host.markSeek();
    plugin->SetOutputTime(int(ms));
    if (!playing) {
        m_busy = false;
        return;
    }
    beginWait(Wait::Seek, SeekIntervalMs);
}

bool PluginRoute::checkSeek()
{
    if (!m_listener.isPlaying() || ++m_checks > SeekRounds) {
        m_busy = false;
        return true;
    }
    if (m_busy)
        return false;
    // MsgPluginStarted cleared it: the output plays again from the new place.
    m_listener.pluginSeekLanded();
    return true;
}

// ---- the emulator's notices ------------------------------------------------------------

void PluginRoute::pluginNotice(unsigned message, intptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case OutputEmulator::MsgOutputStream:
        m_channel = std::uint32_t(wParam);
        break;
    case OutputEmulator::MsgOutputStart:
        onOutputStarted(lParam);
        break;
    case OutputEmulator::MsgEndOfFile:
        onEndOfFile();
        break;
    default:
        break;
    }
}

void PluginRoute::onOutputStarted(intptr_t record)
{
    m_busy = false;
    m_outputStarted = true;
    m_listener.pluginOutputStarted(reinterpret_cast<const OutputEmulator::StartRecord*>(record));
}

void PluginRoute::onEndOfFile()
{
    if (m_wait == Wait::Start) {
        m_endBeforeStart = true;
        return;
    }
    m_busy = false;
    if (!m_listener.isPlaying())
        return;
    m_drainPlayback = m_listener.playback();
    if (!m_outputStarted) {
        m_listener.pluginFinished(m_drainPlayback);
        return;
    }
    // What is still in the stream must be heard first.
    beginWait(Wait::Drain, DrainIntervalMs);
}

bool PluginRoute::checkDrain()
{
    if (!m_listener.isPlaying() || m_listener.playback() != m_drainPlayback)
        return true;  // the user stopped, paused or moved on while it ran out
    if (m_channel > 1 && m_bass.BASS_ChannelIsActive(m_channel) == BASS_ACTIVE_PLAYING)
        return false;
    m_wait = Wait::None;
    m_listener.pluginFinished(m_drainPlayback);
    return m_wait == Wait::None;
}
