/*
 * Turns SIGINT and SIGTERM into a call on the event-loop thread by writing a byte into a pipe that
 * a socket notifier watches; the previous handlers return on destruction.
 */
#include "ripper/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

StopSignals::StopSignals(std::function<void()> onSignal)
{
    // On failure the ends stay -1 and no handlers are installed, which the destructor checks.
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char drained[16];
        // The non-blocking read empties every pending byte without blocking when none remain.
        while (::read(s_pipe[0], drained, sizeof drained) > 0) {}
        onSignal();
    });
    struct sigaction action {};
    action.sa_handler = &StopSignals::handle;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal are restarted rather than failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
}

StopSignals::~StopSignals()
{
    if (s_pipe[0] < 0)
        return;
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    m_notifier.reset();
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void StopSignals::handle(int)
{
    // A one-byte write is all the handler does, as write may be called from a signal handler.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(s_pipe[1], &byte, 1);
}
