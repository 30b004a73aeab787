#include "desktop/ProgramStart.h"
#include "player/MprisService.h"
#include "player/TForm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("TessalyOggPlayer"), QStringLiteral("Tessaly Ogg Player"),
        QStringLiteral("play Ogg Vorbis, MP3, WAV and WMA files from a playlist"),
        QColor(0x2b, 0x8e, 0x5f), {QStringLiteral("  FILE                   play FILE at start")}};
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;

    // The player has no splash window: title, main window, event loop.
    QApplication app(argc, argv);
    QApplication::setApplicationName(info.executableName);
    QApplication::setApplicationDisplayName(info.title);
    QApplication::setApplicationVersion(desktop::suiteVersion());
    const QStringList arguments = QApplication::arguments();
    TForm1 mainWindow(arguments.size() > 1 ? arguments.at(1) : QString());
    // Media keys and the desktop's media panel; nothing changes without a session bus.
    MprisService mpris(mainWindow);
    mainWindow.show();
    return QApplication::exec();
}
