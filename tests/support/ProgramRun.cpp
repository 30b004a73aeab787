/*
 * Builds a display-free environment for child programs and waits for a child to end, turning its
 * exit status and output into a ProgramRun, with overruns killed and reported.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace testsupport {

QProcessEnvironment headlessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

ProgramRun finishProgram(QProcess& process, int msecs)
{
    ProgramRun run;
    // waitForFinished() says false for a program that has already ended.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(msecs)) {
        process.kill();
        // Waits after kill() so the process is fully gone before returning.
        process.waitForFinished();
        ADD_FAILURE() << "still running: " << qPrintable(process.program() + ' ' + process.arguments().join(' '));
        return run;
    }
    // A crash gives -1 rather than an exit code that would mean nothing.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace testsupport
