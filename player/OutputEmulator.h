#pragma once

// OutputEmulator: the Out_Module every input plug-in writes its decoded PCM to. The PCM goes
// into a ring of 88,200 bytes and is played through one user stream of the sound library,
// whose reader takes it out of the ring.
//
// What it guarantees
// - Output starts only on the user-interface thread (by the emulator window), once 0.4 s of
//   sound is buffered, the ring is nearly full, or the plug-in reports the end of its file.
// - Every byte a plug-in wrote (and that no Flush dropped) reaches the stream once, in order.
//   At the end of a file the reader hands over what is left and the stream ends; nothing
//   stale is ever played.
// - A Write that does not fit is dropped (result 1) and the user is told on the
//   user-interface thread; nothing is shown from the plug-in's thread.
// - Notices for the engine window (end of file, output started, stream opened) arrive there in
//   the order they happened.
// - CanWrite answers the free space, but while the stream is pulling and less than a quarter
//   of the ring is free it first waits (at most 20 ms) for that quarter: a plug-in polling for
//   room then wakes once per drained quarter instead of napping and asking again.
//
// Threads: see the design note in OutputEmulator.cpp. Only one emulator exists at a time (the
// Out_Module functions carry no context); constructing a second while one lives is refused
// by isReady() staying false.
//
//   OutputEmulator emulator(soundOutput);
//   if (emulator.allocate()) emulator.module()->Init();
//   plugin->outMod = emulator.module(); plugin->hMainWindow = emulator.window();

#include "player/MessageWindow.h"
#include "player/PluginSoundOutput.h"
#include "winamp/WinampPlugin.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class OutputEmulator {
public:
    static constexpr std::uint32_t RingSize = 88200;
    // Messages of the emulator window; the first three are forwarded to the engine window.
    static constexpr unsigned MsgEndOfFile = WINAMP_MSG_EOF;
    static constexpr unsigned MsgOutputStart = WINAMP_WM_USER + 101;
    static constexpr unsigned MsgOutputStream = WINAMP_WM_USER + 105;
    static constexpr unsigned MsgNoSpace = WINAMP_WM_USER + 120;  // private: a Write was dropped

    // The record whose address travels with MsgOutputStart.
    struct StartRecord {
        std::uint16_t bitsPerSample = 0;
        std::uint32_t sampleRate = 0;
        std::uint16_t channels = 0;
    };

    explicit OutputEmulator(PluginSoundOutput& sound);
    ~OutputEmulator();
    OutputEmulator(const OutputEmulator&) = delete;
    OutputEmulator& operator=(const OutputEmulator&) = delete;

    // Takes the ring; false when it cannot be had (the emulator then never becomes ready).
    bool allocate();
    void release();

    Out_Module* module() { return &m_module; }
    bool isReady() const { return m_ready.load(); }
    // The plug-ins' hMainWindow; nullptr until Init.
    WinampWindow* window() { return m_window ? m_window->handle() : nullptr; }
    // Target of forwarded notices; nullptr forwards nothing. User-interface thread.
    void setEngineWindow(MessageWindow* engine) { m_engine = engine; }
    // The engine is about to ask the plug-in to seek, so the next Flush must act even paused.
    void markSeek();

    // The Out_Module functions.
    void init();
    void quit();
    int open(int sampleRate, int channels, int bitsPerSample);
    void close();
    int write(const char* buffer, int length);
    int canWrite();
    int isPlaying();
    int pause(int pause);
    void setVolume(int volume);
    void setPan(int pan);
    void flush(int timeMs);
    int getOutputTime();
    int getWrittenTime();

    // The stream reader: the library's mixing thread asks for `length` bytes.
    std::uint32_t read(void* buffer, std::uint32_t length);

private:
    static std::uint32_t readThunk(std::uint32_t stream, void* buffer, std::uint32_t length, void* user);
    void handleMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    void startOutput();
    void forward(unsigned message, intptr_t wParam, intptr_t lParam);
    // Callers hold m_lock.
    std::uint32_t freeSpace() const;
    std::uint32_t available() const;
    void setRunning(bool running);  // takes m_lock itself
    void wakeAll();                 // after a change any waiting side must see
    int bytesToMs(std::int64_t bytes) const;

    PluginSoundOutput& m_sound;
    Out_Module m_module{};
    std::unique_ptr<MessageWindow> m_window;  // user-interface thread
    MessageWindow* m_engine = nullptr;         // user-interface thread
    std::atomic<bool> m_ready{false};
    bool m_owner = false;                      // this is the one emulator of the process

    mutable std::mutex m_lock;
    std::condition_variable m_readerWake;  // enough data for the waiting reader, end of file, flush, close
    std::condition_variable m_writerWake;  // room for the waiting CanWrite, pause, flush, close
    std::uint32_t m_readerNeeds = 0;       // bytes the waiting reader wants available; 0: none waits
    bool m_writerWaits = false;            // a CanWrite waits for room
    bool m_paused = false;                 // paused by Pause: the reader is not coming
    std::vector<char> m_ring;
    std::uint32_t m_read = 0;
    std::uint32_t m_write = 0;
    std::uint64_t m_bytesWritten = 0;
    std::uint64_t m_writes = 0;       // count of accepted writes, for the reader's refill wait
    std::uint64_t m_generation = 0;   // raised by Open, Flush and Close; drops stale starts
    bool m_running = false;           // the stream is meant to be pulling
    std::int64_t m_positionBase = 0;  // library position at the last Flush
    std::atomic<std::uint32_t> m_stream{0};
    std::uint32_t m_sampleRate = 0;
    std::uint32_t m_bitsPerSample = 0;
    std::uint32_t m_channels = 0;
    std::uint32_t m_prebufferThreshold = 0;
    int m_timeOffset = 0;
    bool m_seekPending = false;
    bool m_prebuffering = false;
    bool m_endOfFile = false;
    bool m_refillWait = false;
    StartRecord m_start;
    std::atomic<bool> m_noSpacePending{false};
};
