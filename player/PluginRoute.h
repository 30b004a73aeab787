#pragma once

// PluginRoute: a file played by a Winamp input plug-in of the plug-in host. The plug-in
// decodes on its own thread and writes to the output emulator, which plays through a user
// stream of the sound library; the emulator's notices (stream opened, output started, end of
// file) reach this route through the engine window.
//
// Waiting for the plug-in never blocks and never runs a nested event loop. A start, a seek and
// the last sound after the end of file are each a state of the route plus a timer that checks
// again later (a queued continuation); see the design note in PluginRoute.cpp.
//
// Threads: user-interface thread (see PlaybackRoute.h).

#include "player/BassLibrary.h"
#include "player/OutputEmulator.h"
#include "player/PlaybackRoute.h"

#include <QString>
#include <QTimer>

#include <cstdint>

class PluginHost;
struct In_Module;

class PluginRoute : public PlaybackRoute {
public:
    // What the route needs of the engine.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool isPlaying() const = 0;
        // The number of the current playback (see the engine's design note).
        virtual std::uint64_t playback() const = 0;
        // The emulator's output plays; `start` is its record (format of the sound), if any.
        virtual void pluginOutputStarted(const OutputEmulator::StartRecord* start) = 0;
        virtual void pluginSeekLanded() = 0;
        // The plug-in's file has been heard to its end, in the playback numbered `playback`.
        virtual void pluginFinished(std::uint64_t playback) = 0;
    };

    // Checks of a start: up to 60, 50 ms apart, until 200 ms of output; of a seek: up to 51
    // rounds, 40 ms apart; of the last sound: every 50 ms.
    static constexpr int StartChecks = 60;
    static constexpr int StartIntervalMs = 50;
    static constexpr int StartMinimumMs = 200;
    static constexpr int SeekRounds = 51;
    static constexpr int SeekIntervalMs = 40;
    static constexpr int DrainIntervalMs = 50;

    // Makes `slot` the host's current plug-in for `path`, whose length the plug-in gave as
    // `durationMs` when it claimed the file; nothing plays yet.
    PluginRoute(const BassCalls& bass, PluginHost& host, int slot, QString path, std::uint32_t durationMs,
                Listener& listener);

    TChannelKind kind() const override { return TChannelKind::ChannelPlugin; }
    std::uint32_t channel() const override { return m_channel > 1 ? m_channel : 0; }

    void start(Done done) override;
    void setEndNotice(SYNCPROC*, void*) override {}
    void pause() override;
    void resume() override;
    void stop() override;
    void rewind() override {}
    void seek(std::uint32_t ms) override;
    void release() override;
    void stopForExit(bool) override { release(); }

    std::uint32_t length() override { return m_duration; }
    std::uint32_t position(bool ready) override;

    // The output's start clears the busy flag before the start's own check has confirmed it.
    bool busy() const override { return m_busy || m_wait == Wait::Start; }
    bool hasOutput() const override { return m_outputStarted; }
    bool owns(std::uint32_t) const override { return false; }
    void pluginNotice(unsigned message, intptr_t wParam, intptr_t lParam) override;

private:
    enum class Wait { None, Start, Seek, Drain };

    In_Module* module() const;
    void beginWait(Wait wait, int intervalMs);
    void endWait();
    void checkAgain();
    bool checkStart();
    bool checkSeek();
    bool checkDrain();
    void onEndOfFile();
    void onOutputStarted(intptr_t record);

    const BassCalls& m_bass;
    PluginHost& m_host;
    int m_slot;
    QString m_path;
    std::uint32_t m_duration;
    Listener& m_listener;

    // The emulator's stream; 1 while a start is awaited, 0 after the plug-in was stopped.
    std::uint32_t m_channel = 0;
    bool m_busy = false;
    bool m_outputStarted = false;
    std::uint32_t m_seekTarget = 0;

    Wait m_wait = Wait::None;
    int m_checks = 0;
    Done m_startDone;
    bool m_endBeforeStart = false;
    std::uint64_t m_drainPlayback = 0;
    QTimer m_timer;
};
