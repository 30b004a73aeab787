/*
 * Turns SIGINT and SIGTERM into a callback on the event loop through a pipe shared at file scope.
 * The constructor makes the pipe, watches its reading end, and installs the handler while keeping
 * the previous ones. The destructor restores those handlers and closes the pipe. While one
 * instance holds the pipe, another one finds s_pipe[0] open and stays inactive.
 */
#include "common/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace common {

namespace {

int s_pipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    // Writing one byte is all the handler does. The pipe is non-blocking, so if it is full the
    // byte is dropped, but a wake-up is already waiting.
    [[maybe_unused]] const auto written = ::write(s_pipe[1], &byte, 1);
}

} // namespace

struct StopSignals::State {
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

StopSignals::StopSignals(std::function<void()> onSignal) : m_state(std::make_unique<State>())
{
    // A null state marks the instance inactive: active() returns false and the destructor does
    // nothing.
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_state.reset();
        return;
    }
    m_state->notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_state->notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char drained[16];
        // Draining every byte turns several signals into one call and stops the notifier from
        // firing again for bytes already handled.
        while (::read(s_pipe[0], drained, sizeof drained) > 0) {
        }
        onSignal();
    });
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts slow system calls that the signal interrupted instead of failing them.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_state->previousInt);
    sigaction(SIGTERM, &action, &m_state->previousTerm);
}

StopSignals::~StopSignals()
{
    if (!m_state)
        return;
    sigaction(SIGINT, &m_state->previousInt, nullptr);
    sigaction(SIGTERM, &m_state->previousTerm, nullptr);
    // The notifier is destroyed before the descriptor it watches is closed.
    m_state->notifier.reset();
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

bool StopSignals::active() const { return m_state != nullptr; }

} // namespace common
