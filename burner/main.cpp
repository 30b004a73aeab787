/*
 * Starts the burner. Information options and command-line runs are answered first and return
 * before any QApplication exists. Otherwise the windows are built in the lambda passed to
 * runWithSplash, which gets the main window back. A single argument that does not start with '-'
 * is opened as a playlist at start.
 */
#include "burner/BurnerCommandLine.h"
#include "burner/BurnerWindows.h"
#include "burner/Tmain.h"
#include "desktop/ProgramStart.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneCDBurner"), QStringLiteral("Orvane CD Burner"),
        QStringLiteral("write MP3 and WAV compilations as audio CDs or MP3 data CDs"),
        QColor(0x9e, 0x3b, 0x2b), burner::commandLineHelp()};
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;
    if (const auto exitCode = burner::runCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    // Declared outside the lambda so the windows outlive it and last until runWithSplash returns;
    // the lambda hands back only a pointer.
    std::unique_ptr<burner::BurnerWindows> windows;
    // "OrvaneCDBurner FILE.m3u": the desktop's way to open a playlist with the program.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString startPlaylist = arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-'))
                                      ? QFileInfo(arguments[0]).absoluteFilePath()
                                      : QString();
    return desktop::runWithSplash(info, [&] {
        windows = std::make_unique<burner::BurnerWindows>();
        if (!startPlaylist.isEmpty())
            windows->mainWindow().setStartPlaylist(startPlaylist);
        return &windows->mainWindow();
    });
}
