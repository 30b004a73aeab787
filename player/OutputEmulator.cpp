// Design note: threads of the output emulator
//
// - The user-interface thread owns the emulator window and the engine window pointer, runs
//   Init, Quit and the window's messages (output start, end of file, a dropped write), and
//   is the only thread that starts the output stream.
// - The plug-in's decoding thread calls Open, CanWrite, Write, Flush, IsPlaying, the time
//   calls and Close; Pause, SetVolume and SetPan may come from it or from the user-interface
//   thread.
// - The library's mixing thread runs read().
//
// One mutex, m_lock, guards the ring, its positions, the counters and the flags; whoever holds
// it copies, so the reader and a writer never copy at the same time. No library call is made
// while holding it (the library may wait for its mixing thread, which may be waiting for the
// lock). Neither side holds it while asleep.
//
// Waking: the reader waits on m_readerWake with m_readerNeeds saying how much data it waits
// for, and a Write wakes it only once that much is there (one wake-up per device period, not
// one per plug-in block). CanWrite waits on m_writerWake, while the stream is pulling and
// less than a quarter of the ring is free, and the reader wakes it only once that quarter is
// free. Every change that ends a wait whatever the amounts (end of file, Open, Flush, Close,
// Pause, the stream starting or stopping) wakes both.
//
// m_running says the output stream is meant to be pulling: set just before the stream is
// started (output start, resume by play), cleared by Flush and Close once the stream is
// stopped (Flush clears it together with emptying the ring, so a read between the stop and
// that step can only take sound that is being thrown away anyway). A
// reader call that comes while it is clear (the library may still be inside a render that
// began before the stop) takes nothing out of the ring and answers a full block of silence at
// once: no sound of the new position is swallowed by a stream about to be restarted with a
// flush (which drops that silence), the stream is not ended by a short answer it would then
// have to recover from, and stopping never keeps the mixing thread waiting.
//
// Stale notices: every output start carries the generation it was posted in; Open, Flush and
// Close raise the generation, so a start posted before them is dropped when it arrives.

#include "player/OutputEmulator.h"

#include "desktop/DesktopServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

OutputEmulator* s_emulator = nullptr;  // the one emulator the Out_Module functions reach

constexpr auto ReaderDataWait = std::chrono::milliseconds(60 * 50);
constexpr auto ReaderRefillWait = std::chrono::milliseconds(50 * 200);
constexpr std::uint32_t StartWhenFreeAtMost = 8192;
// CanWrite waits for this much room; a real-time device frees it in about 125 ms at 44.1 kHz
// stereo, while the ring still holds three quarters of its sound.
constexpr std::uint32_t RoomWorthWaiting = OutputEmulator::RingSize / 4;
// Short enough that a plug-in checking for Stop between calls still stops at once.
constexpr auto WriterRoomWait = std::chrono::milliseconds(20);

void emulatorConfig(WinampWindow*)
{
    desktop::showMessage(QStringLiteral("No configuration is needed."), QStringLiteral("Confirm"),
                         desktop::MessageIcon::None, desktop::MessageButtons::Ok);
}

void emulatorAbout(WinampWindow*)
{
    desktop::showMessage(QStringLiteral("This is a Winamp output plug-in emulator using BASS"),
                         QStringLiteral("Confirm"), desktop::MessageIcon::None, desktop::MessageButtons::Ok);
}

// Out_Module members reach the one emulator; with none alive they answer as a closed output.
void emulatorInit() { if (s_emulator) s_emulator->init(); }
void emulatorQuit() { if (s_emulator) s_emulator->quit(); }
int emulatorOpen(int rate, int channels, int bits, int, int) { return s_emulator ? s_emulator->open(rate, channels, bits) : -1; }
void emulatorClose() { if (s_emulator) s_emulator->close(); }
int emulatorWrite(char* buffer, int length) { return s_emulator ? s_emulator->write(buffer, length) : 1; }
int emulatorCanWrite() { return s_emulator ? s_emulator->canWrite() : 0; }
int emulatorIsPlaying() { return s_emulator ? s_emulator->isPlaying() : 0; }
int emulatorPause(int pause) { return s_emulator ? s_emulator->pause(pause) : 0; }
void emulatorSetVolume(int volume) { if (s_emulator) s_emulator->setVolume(volume); }
void emulatorSetPan(int pan) { if (s_emulator) s_emulator->setPan(pan); }
void emulatorFlush(int timeMs) { if (s_emulator) s_emulator->flush(timeMs); }
int emulatorGetOutputTime() { return s_emulator ? s_emulator->getOutputTime() : 0; }
int emulatorGetWrittenTime() { return s_emulator ? s_emulator->getWrittenTime() : 0; }

} // namespace

OutputEmulator::OutputEmulator(PluginSoundOutput& sound) : m_sound(sound)
{
    if (!s_emulator) {
        s_emulator = this;
        m_owner = true;
    }
    m_module.version = WINAMP_OUT_VERSION;
    m_module.description = "BASS Winamp output plug-in emulator";
    m_module.id = 65537;
    m_module.hDllInstance = nullptr;
    m_module.Config = &emulatorConfig;
    m_module.About = &emulatorAbout;
    m_module.Init = &emulatorInit;
    m_module.Quit = &emulatorQuit;
    m_module.Open = &emulatorOpen;
    m_module.Close = &emulatorClose;
    m_module.Write = &emulatorWrite;
    m_module.CanWrite = &emulatorCanWrite;
    m_module.IsPlaying = &emulatorIsPlaying;
    m_module.Pause = &emulatorPause;
    m_module.SetVolume = &emulatorSetVolume;
    m_module.SetPan = &emulatorSetPan;
    m_module.Flush = &emulatorFlush;
    m_module.GetOutputTime = &emulatorGetOutputTime;
    m_module.GetWrittenTime = &emulatorGetWrittenTime;
}

OutputEmulator::~OutputEmulator()
{
    close();
    quit();
    if (m_owner)
        s_emulator = nullptr;
}

bool OutputEmulator::allocate()
{
    if (!m_owner)
        return false;
    std::lock_guard lock(m_lock);
    try {
        m_ring.assign(RingSize, 0);
    } catch (const std::bad_alloc&) {
        m_ring.clear();
        return false;
    }
    m_read = m_write = 0;
    return true;
}

void OutputEmulator::release()
{
    std::lock_guard lock(m_lock);
    std::vector<char>().swap(m_ring);
    m_read = m_write = 0;
}

void OutputEmulator::markSeek()
{
    std::lock_guard lock(m_lock);
    m_seekPending = true;
}

void OutputEmulator::init()
{
    if (m_ready || !m_owner || m_ring.empty())
        return;
    m_window = std::make_unique<MessageWindow>(
        [this](unsigned message, intptr_t wParam, intptr_t lParam) { handleMessage(message, wParam, lParam); });
    m_module.hMainWindow = m_window->handle();
    m_ready = true;
}

void OutputEmulator::quit()
{
    m_ready = false;
    m_module.hMainWindow = nullptr;
    m_window.reset();
}

int OutputEmulator::open(int sampleRate, int channels, int bitsPerSample)
{
    if (!m_ready)
        return -1;
    close();  // a plug-in that opens twice must not leave a stream behind

    // Only what a user stream can play: anything else would sound as noise.
    const bool usable = sampleRate > 0 && sampleRate <= 384000 && (channels == 1 || channels == 2)
                        && (bitsPerSample == 8 || bitsPerSample == 16);
    std::uint32_t stream = 0;
    if (usable) {
        const std::uint32_t flags = (bitsPerSample == 8 ? PluginSoundOutput::SampleFlag8Bits : 0)
                                    | (channels == 1 ? PluginSoundOutput::SampleFlagMono : 0);
        stream = m_sound.streamCreate(static_cast<std::uint32_t>(sampleRate), flags, &OutputEmulator::readThunk, this);
    }
    {
        std::lock_guard lock(m_lock);
        if (stream != 0) {
            m_sampleRate = static_cast<std::uint32_t>(sampleRate);
            m_bitsPerSample = static_cast<std::uint32_t>(bitsPerSample);
            m_channels = static_cast<std::uint32_t>(channels);
            m_prebufferThreshold = (m_bitsPerSample / 8) * m_sampleRate * m_channels * 2 / 10;
            m_timeOffset = 0;
        }
        m_positionBase = 0;
        m_running = false;
        m_stream = stream;
        m_read = m_write = 0;
        m_bytesWritten = 0;
        m_seekPending = false;
        m_prebuffering = true;
        m_endOfFile = false;
        m_refillWait = false;
        m_paused = false;
        ++m_generation;
    }
    wakeAll();
    if (stream == 0)
        return -1;
    if (m_window)
        m_window->post(MsgOutputStream, static_cast<intptr_t>(stream), 0);
    return 0;
}

void OutputEmulator::close()
{
    const std::uint32_t stream = m_stream.exchange(0);
    {
        std::lock_guard lock(m_lock);
        ++m_generation;
    }
    if (stream == 0)
        return;
    if (m_sound.channelIsActive(stream) == PluginSoundOutput::ActivityPlaying)
        m_sound.channelStop(stream);
    setRunning(false);  // before the free, which may wait for a reader that waits for data
    m_sound.streamFree(stream);
}

int OutputEmulator::write(const char* buffer, int length)
{
    if (length == 0)
        return 0;
    if (!buffer || length < 0)
        return 1;
    bool start = false;
    bool wakeReader = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        const auto size = static_cast<std::uint32_t>(length);
        if (m_ring.empty() || size >= freeSpace()) {
            if (!m_noSpacePending.exchange(true) && m_window)
                m_window->post(MsgNoSpace, 0, 0);
            return 1;
        }
        const std::uint32_t first = std::min(size, RingSize - m_write);
        std::memcpy(m_ring.data() + m_write, buffer, first);
        std::memcpy(m_ring.data(), buffer + first, size - first);
        m_write = (m_write + size) % RingSize;
        m_bytesWritten += size;
        ++m_writes;
        wakeReader = m_readerNeeds != 0 && available() >= m_readerNeeds;
        if (m_prebuffering && (freeSpace() <= StartWhenFreeAtMost || available() >= 2 * m_prebufferThreshold)) {
            m_prebuffering = false;
            m_start = {static_cast<std::uint16_t>(m_bitsPerSample), m_sampleRate,
                       static_cast<std::uint16_t>(m_channels)};
            start = m_stream != 0;
            generation = m_generation;
        }
    }
    if (wakeReader)
        m_readerWake.notify_all();
    if (start && m_window)
        m_window->post(MsgOutputStart, static_cast<intptr_t>(generation), reinterpret_cast<intptr_t>(&m_start));
    return 0;
}

int OutputEmulator::canWrite()
{
    std::unique_lock lock(m_lock);
    if (m_ring.empty())
        return 0;
    if (freeSpace() < RoomWorthWaiting && m_running && !m_paused) {
        const std::uint64_t generation = m_generation;
        m_writerWaits = true;
        m_writerWake.wait_for(lock, WriterRoomWait, [&] {
            return freeSpace() >= RoomWorthWaiting || !m_running || m_paused || m_generation != generation;
        });
        m_writerWaits = false;
    }
    return static_cast<int>(freeSpace()) - 1;
}

int OutputEmulator::isPlaying()
{
    const std::uint32_t stream = m_stream;
    return stream != 0 && m_sound.channelIsActive(stream) == PluginSoundOutput::ActivityPlaying ? 1 : 0;
}

int OutputEmulator::pause(int pause)
{
    const std::uint32_t stream = m_stream;
    if (stream == 0)
        return 0;
    const bool wasPaused = m_sound.channelIsActive(stream) == PluginSoundOutput::ActivityPaused;
    if (pause == 0) {
        {
            std::lock_guard lock(m_lock);
            m_refillWait = true;
            m_running = true;
            m_paused = false;
        }
        if (wasPaused)
            m_sound.channelResume(stream);
        else
            m_sound.streamPlay(stream, true, 0);
    } else if (!wasPaused) {
        {
            std::lock_guard lock(m_lock);
            m_paused = true;
        }
        wakeAll();
        m_sound.channelPause(stream);
    }
    return wasPaused ? 1 : 0;
}

void OutputEmulator::setVolume(int volume)
{
    int v = static_cast<int>(std::lround(volume * 100.0 / 255.0));
    if (v < 0)
        v = 99;
    v = std::min(v, 100);
    m_sound.setGlobalVolumes(v, v, v);
}

void OutputEmulator::setPan(int pan)
{
    const std::uint32_t stream = m_stream;
    if (stream == 0)
        return;
    const int p = std::clamp(static_cast<int>(std::lround(pan * 0.78125)), -100, 100);
    m_sound.channelSetAttributes(stream, -1, -1, p);
}

void OutputEmulator::flush(int timeMs)
{
    const std::uint32_t stream = m_stream;
    const std::uint32_t state = stream ? m_sound.channelIsActive(stream) : PluginSoundOutput::ActivityStopped;
    const bool restart = state != PluginSoundOutput::ActivityStopped && state != PluginSoundOutput::ActivityPaused;
    {
        std::lock_guard lock(m_lock);
        if (state == PluginSoundOutput::ActivityPaused && !m_seekPending)
            return;
    }
    if (stream != 0) {
        m_sound.channelStop(stream);
    }
    // A library may keep counting across a stop; time after the flush counts from here.
    const std::int64_t position = stream ? std::max<std::int64_t>(m_sound.channelGetPosition(stream), 0) : 0;
    {
        std::lock_guard lock(m_lock);
        if (restart)
            m_prebuffering = true;
        m_running = false;  // with the ring emptied in the same step: see the design note
        m_timeOffset = timeMs;
        m_positionBase = position;
        m_read = m_write = 0;
        m_bytesWritten = 0;
        m_seekPending = false;
        m_endOfFile = false;
        m_paused = false;
        ++m_generation;
    }
    wakeAll();
}

int OutputEmulator::bytesToMs(std::int64_t bytes) const
{
    const std::uint64_t perSecond = std::uint64_t{m_bitsPerSample / 8} * m_sampleRate * m_channels;
    if (perSecond == 0 || bytes <= 0)
        return m_timeOffset;
    return static_cast<int>(std::llround(static_cast<double>(bytes) * 1000.0 / static_cast<double>(perSecond)))
           + m_timeOffset;
}

int OutputEmulator::getOutputTime()
{
    const std::uint32_t stream = m_stream;
    const std::int64_t position = stream ? m_sound.channelGetPosition(stream) : 0;
    std::lock_guard lock(m_lock);
    if (position < m_positionBase)
        m_positionBase = 0;  // the library started counting again
    return bytesToMs(position - m_positionBase);
}

int OutputEmulator::getWrittenTime()
{
    std::lock_guard lock(m_lock);
    return bytesToMs(static_cast<std::int64_t>(m_bytesWritten));
}

std::uint32_t OutputEmulator::freeSpace() const
{
    return m_read > m_write ? m_read - m_write : m_read + RingSize - m_write;
}

std::uint32_t OutputEmulator::available() const
{
    return m_write < m_read ? RingSize + m_write - m_read : m_write - m_read;
}

void OutputEmulator::setRunning(bool running)
{
    {
        std::lock_guard lock(m_lock);
        m_running = running;
    }
    wakeAll();
}

void OutputEmulator::wakeAll()
{
    m_readerWake.notify_all();
    m_writerWake.notify_all();
}

std::uint32_t OutputEmulator::readThunk(std::uint32_t, void* buffer, std::uint32_t length, void* user)
{
    return static_cast<OutputEmulator*>(user)->read(buffer, length);
}

std::uint32_t OutputEmulator::read(void* buffer, std::uint32_t length)
{
    std::unique_lock lock(m_lock);
    if (m_ring.empty())
        return 0;
    if (!m_endOfFile && available() < length && m_running) {
        m_readerNeeds = length;
        m_readerWake.wait_for(lock, ReaderDataWait,
                              [&] { return m_endOfFile || available() >= length || !m_running; });
        m_readerNeeds = 0;
        m_refillWait = false;
    }
    if (!m_running) {
        std::memset(buffer, 0, length);
        return length;
    }
    const std::uint32_t n = std::min(length, available());
    const std::uint32_t first = std::min(n, RingSize - m_read);
    auto* out = static_cast<char*>(buffer);
    std::memcpy(out, m_ring.data() + m_read, first);
    std::memcpy(out + first, m_ring.data(), n - first);
    m_read = (m_read + n) % RingSize;
    // Just resumed with little left: give the decoder one chance to catch up before the short
    // answer would end the stream.
    if (m_refillWait && available() < length) {
        const std::uint64_t writes = m_writes;
        m_readerNeeds = 1;  // any write
        if (m_writerWaits && freeSpace() >= RoomWorthWaiting)
            m_writerWake.notify_all();  // the writer this waits for may be waiting for room
        m_readerWake.wait_for(lock, ReaderRefillWait,
                              [&] { return m_writes != writes || m_endOfFile || !m_running; });
        m_readerNeeds = 0;
        m_refillWait = false;
    }
    const bool wakeWriter = m_writerWaits && freeSpace() >= RoomWorthWaiting;
    lock.unlock();
    if (wakeWriter)
        m_writerWake.notify_all();
    return n;
}

void OutputEmulator::handleMessage(unsigned message, intptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case MsgOutputStart: {
        {
            std::lock_guard lock(m_lock);
            if (static_cast<std::uint64_t>(wParam) != m_generation)
                return;  // posted before a Flush, Open or Close: stale
        }
        startOutput();
        break;
    }
    case MsgEndOfFile: {
        bool startShort = false;
        {
            std::lock_guard lock(m_lock);
            m_endOfFile = true;
            // A file shorter than the prebuffer never fills it; it must play all the same.
            if (m_prebuffering && m_stream != 0 && available() > 0) {
                m_prebuffering = false;
                m_start = {static_cast<std::uint16_t>(m_bitsPerSample), m_sampleRate,
                           static_cast<std::uint16_t>(m_channels)};
                startShort = true;
            }
        }
        wakeAll();
        if (startShort)
            startOutput();
        forward(MsgEndOfFile, 0, 0);
        break;
    }
    case MsgOutputStream:
        forward(MsgOutputStream, wParam, lParam);
        break;
    case MsgNoSpace:
        desktop::showMessage(QStringLiteral("Write error : No Space"), QStringLiteral("Error"),
                             desktop::MessageIcon::Error, desktop::MessageButtons::OkCancel);
        m_noSpacePending = false;
        break;
    default:
        break;
    }
}

void OutputEmulator::startOutput()
{
    {
        std::lock_guard lock(m_lock);
        m_refillWait = false;
        m_running = true;
        m_paused = false;  // a pause asked for before the stream played had nothing to pause
    }
    // With a flush: whatever the library had taken ahead before a stop is not played again.
    const std::uint32_t stream = m_stream;
    if (stream != 0)
        m_sound.streamPlay(stream, true, 0);
    forward(MsgOutputStart, 0, reinterpret_cast<intptr_t>(&m_start));
}

void OutputEmulator::forward(unsigned message, intptr_t wParam, intptr_t lParam)
{
    if (m_engine)
        m_engine->post(message, wParam, lParam);
}
