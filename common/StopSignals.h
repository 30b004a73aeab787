#pragma once
// StopSignals: Ctrl+C (SIGINT) and SIGTERM turned into a call on the thread that runs the
// event loop, so that a command-line run can stop its work the way a STOP button does and end
// cleanly instead of being killed half-way through a file.
//
// The signal handler only writes a byte into a pipe; a socket notifier on the pipe's reading
// end calls `onSignal` from the event loop. The previous handlers are restored when the object
// goes. One instance at a time per process. If the pipe cannot be made, signals keep their
// default action (the process ends), which is reported by active() false.
//
//   common::StopSignals stop([&] { writer.CancelWrite(); stopped = true; });
//   loop.exec();
//
// Create, use and destroy on the thread that runs the event loop.
#include <functional>
#include <memory>

namespace common {

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool active() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace common
