// Encodes each WAV file into DIR/<name>.flac with the ripper's FLAC writer (verify mode and
// seek table as the rip writes them), one after another.
// Usage: bench_flac_encoder LEVEL DIR WAV...
#include "flacenc/WavToFlac.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LEVEL DIR WAV...\n", argv[0]);
        return 2;
    }
    flacenc::FlacSettings settings;
    settings.compressionLevel = std::atoi(argv[1]);
    settings.title = QStringLiteral("Bench");
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const QString wav = QString::fromLocal8Bit(argv[i]);
        const flacenc::FlacResult result =
            flacenc::encodeWavToFlac(wav, out.filePath(QFileInfo(wav).completeBaseName() + ".flac"), settings);
        if (result.outcome != flacenc::FlacResult::Outcome::Finished) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(wav), qPrintable(result.message));
            return 1;
        }
    }
    return 0;
}
