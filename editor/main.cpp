/*
 * Starts the editor: answers the info options and command-line runs before creating any window;
 * otherwise it builds the editor's windows under a splash and, once events run, offers recovery
 * and opens the first argument.
 */
#include "desktop/ProgramStart.h"
#include "editor/EditorCommandLine.h"
#include "editor/EditorWindows.h"
#include "editor/TfrmMain.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneAudioEditor"), QStringLiteral("Orvane Audio Editor"),
        QStringLiteral("open, edit, apply effects to and save audio files"),
        QColor(0x6a, 0x3b, 0x9e), editor::commandLineHelp()};
    // A returned code means the option was handled and ends the program; otherwise start-up goes
    // on.
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;
    if (const auto exitCode = editor::runCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    // OrvaneAudioEditor FILE opens the file at start, as a drop would.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Held outside the lambda, so the windows outlive it until runWithSplash returns.
    std::unique_ptr<editor::EditorWindows> windows;
    return desktop::runWithSplash(info, [&] {
        windows = std::make_unique<editor::EditorWindows>();
        editor::TfrmMain* main = &windows->mainWindow();
        // A zero-delay timer runs this only once the event loop is running.
        QTimer::singleShot(0, main, [main, arguments] {
            main->offerRecovery();
            if (!arguments.isEmpty())
                main->AudioEditor1DropFiles({arguments.first()});
        });
        return main;
    });
}
