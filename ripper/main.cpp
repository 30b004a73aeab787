/*
 * Starts the ripper: it answers information options, then runs a headless command if the arguments
 * ask for one, and otherwise shows the windows behind a splash screen.
 */
#include "desktop/ProgramStart.h"
#include "ripper/CommandLine.h"
#include "ripper/RipperWindows.h"
#include "ripper/TMainForm.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneCDRipper"), QStringLiteral("Orvane CD Ripper"),
        QStringLiteral("rip audio CDs and CD images to WAV, MP3 and Ogg Vorbis files"),
        QColor(0x2b, 0x5f, 0x9e), ripper::headlessHelp()};
    // Each step returns an exit code only when it has handled the arguments; otherwise start-up
    // goes on.
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;
    if (const auto exitCode = ripper::runHeadlessCommand(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    // Declared outside the lambda so the windows outlive it and stay alive while the application
    // runs.
    std::unique_ptr<RipperWindows> windows;
    return desktop::runWithSplash(info, [&] {
        windows = std::make_unique<RipperWindows>();
        return &windows->mainForm();
    });
}
