#pragma once

// Runs one of the suite's programs the way a script would: without a display, its outputs
// collected as text, its exit code kept.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1; // -1: it crashed, or did not end in time
    QString out; // standard output, decoded as the program wrote it (local 8-bit)
    QString err;
};

// The test's environment without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
QProcessEnvironment headlessEnvironment();

// Waits up to `msecs` for a started process and collects what it wrote. A process still running
// then is killed and counts as a test failure.
ProgramRun finishProgram(QProcess& process, int msecs = 120000);

} // namespace testsupport
