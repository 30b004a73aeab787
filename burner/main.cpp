#include "burner/BurnerWindows.h"
#include "burner/Tmain.h"
#include "desktop/ProgramStart.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneCDBurner"), QStringLiteral("Orvane CD Burner"),
        QStringLiteral("write MP3 and WAV compilations as audio CDs or MP3 data CDs"),
        QColor(0x9e, 0x3b, 0x2b), {}};
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;

    QApplication app(argc, argv);
    std::unique_ptr<burner::BurnerWindows> windows;
    return desktop::runWithSplash(info, [&] {
        windows = std::make_unique<burner::BurnerWindows>();
        return &windows->mainWindow();
    });
}
