// bench_cdwriter_write audio|data FILE...: writes the files to the image recorder (the folder
// in ORVANE_IMAGE_RECORDER_DIR) as an audio CD or an MP3 data CD, the whole way the burner
// does: list, write, events. Exit status 0 when the write completed.

#include "cdwriter/TCDWriterXP.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || (args[0] != QLatin1String("audio") && args[0] != QLatin1String("data"))) {
        std::fprintf(stderr, "usage: bench_cdwriter_write audio|data FILE...\n");
        return 2;
    }
    const bool audio = args[0] == QLatin1String("audio");
    cdwriter::TCDWriterXP writer;
    if (!writer.SetActiveDevice(writer.GetDeviceCount() - 1)) {
        std::fprintf(stderr, "no image recorder\n");
        return 1;
    }
    for (const QString& file : args.mid(1)) {
        const bool added = audio ? writer.InsertAudioTrack(file, writer.GetAudioTrackCount() + 1)
                                 : writer.AddISOFile(QFileInfo(file).fileName(), file);
        if (!added) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(file));
            return 1;
        }
    }
    writer.SetWriteType(audio ? 0 : 1);
    int result = 1;
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingComplete, [&] { result = 0; });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWriteError, [&](int error, int device) {
        std::fprintf(stderr, "write error %d/%d: %s\n", error, device, qPrintable(writer.GetExtendedError()));
    });
    if (!writer.WriteDisc()) {
        std::fprintf(stderr, "the write did not start\n");
        return 1;
    }
    writer.WaitUntilIdle();
    return result;
}
