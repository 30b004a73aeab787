/*
 * Shared start-up for the suite's programs. answerInfoOptions scans the command line for --version
 * or --help before any window exists and prints its answer to standard output. runWithSplash shows
 * a splash, names the application, lets the caller build its windows, then hands control to Qt's
 * event loop. runWithSplash needs a QApplication already constructed.
 */
#include "desktop/ProgramStart.h"

#include "desktop/SplashWindow.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace desktop {

QString suiteVersion()
{
    return QStringLiteral("1.0.0");
}

std::optional<int> answerInfoOptions(int argc, char** argv, const ProgramInfo& info)
{
    // Arguments are checked in order and the first info option found decides; all other arguments
    // are left for the program.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", qPrintable(info.title), qPrintable(suiteVersion()));
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s %s - %s\n\n", qPrintable(info.title), qPrintable(suiteVersion()),
                        qPrintable(info.summary));
            std::printf("Usage: %s [options]\n\n", qPrintable(info.executableName));
            for (const QString& line : info.extraHelp)
                std::printf("%s\n", qPrintable(line));
            std::printf("  --help                 show this text and exit\n");
            std::printf("  --version              show the version and exit\n");
            return 0;
        }
    }
    return std::nullopt;
}

int runWithSplash(const ProgramInfo& info, const std::function<QWidget*()>& createWindows)
{
    auto* splash = new SplashWindow(info.title, info.splashColour);
    splash->showAndPaint();
    QApplication::setApplicationName(info.executableName);
    QApplication::setApplicationDisplayName(info.title);
    QApplication::setApplicationVersion(suiteVersion());
    // The splash stays on screen while createWindows runs and is closed only after the main window
    // is shown, so something is visible throughout start-up.
    QWidget* mainWindow = createWindows();
    mainWindow->show();
    splash->close();
    delete splash;
    return QApplication::exec();
}

} // namespace desktop
