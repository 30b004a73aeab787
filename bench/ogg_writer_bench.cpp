// Encodes each WAV file into DIR/<name>.ogg with the ripper's Ogg Vorbis writer, the next one
// started from the Done of the last as the rip engine chains them.
// Usage: bench_ogg_writer PAUSE_MS DIR WAV...
#include "oggenc/VorbisOut1.h"
#include "oggenc/WaveIn1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PAUSE_MS DIR WAV...\n", argv[0]);
        return 2;
    }
    const int pause = std::atoi(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QStringList wavs;
    for (int i = 3; i < argc; ++i)
        wavs << QString::fromLocal8Bit(argv[i]);

    TWaveIn in;
    TVorbisOut writer;
    writer.setInput(&in);
    int next = 0;
    auto startNext = [&] {
        if (next == wavs.size()) {
            app.exit(0);
            return;
        }
        const QString wav = wavs[next++];
        in.setFileName(wav);
        writer.setFileName(out.filePath(QFileInfo(wav).completeBaseName() + ".ogg"));
        writer.setPause(pause);
        if (const QString refusal = writer.Run(); !refusal.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(wav), qPrintable(refusal));
            app.exit(1);
        }
    };
    QObject::connect(&writer, &TVorbisOut::done, &app, startNext);
    QObject::connect(&writer, &TVorbisOut::error, &app, [&](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        app.exit(1);
    });
    QTimer::singleShot(0, &app, startNext);
    return app.exec();
}
