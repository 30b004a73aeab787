#pragma once

// StopSignals: Ctrl+C (SIGINT) and SIGTERM become a call on the thread that runs the event
// loop, for as long as the object lives (the command line's STOP). The signal handler only
// writes a byte into a pipe, whose reading end a socket notifier of the event loop watches;
// the previous handlers come back when the object goes. Owner thread only; one at a time.
//
//   StopSignals stop([&engine] { engine.stop(); });
//   loop.exec();

#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static void handle(int);

    static inline int s_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};
