#include "desktop/ProgramStart.h"
#include "ripper/TMainForm.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    const desktop::ProgramInfo info{
        QStringLiteral("OrvaneCDRipper"), QStringLiteral("Orvane CD Ripper"),
        QStringLiteral("rip audio CDs and CD images to WAV, MP3 and Ogg Vorbis files"),
        QColor(0x2b, 0x5f, 0x9e), {}};
    if (const auto exitCode = desktop::answerInfoOptions(argc, argv, info))
        return *exitCode;

    QApplication app(argc, argv);
    std::unique_ptr<TMainForm> mainForm;
    return desktop::runWithSplash(info, [&] {
        mainForm = std::make_unique<TMainForm>();
        return mainForm.get();
    });
}
