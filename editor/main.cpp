#include "desktop/ProgramStart.h"
#include "editor/EditorCommandLine.h"
#include "editor/TfrmMain.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneAudioEditor"), QStringLiteral("Orvane Audio Editor"),
        QStringLiteral("open, edit, apply effects to and save audio files"),
        QColor(0x6a, 0x3b, 0x9e), editor::commandLineHelp()};
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;
    if (const auto exitCode = editor::runCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    std::unique_ptr<TfrmMain> mainWindow;
    return desktop::runWithSplash(info, [&] {
        mainWindow = std::make_unique<TfrmMain>();
        return mainWindow.get();
    });
}
