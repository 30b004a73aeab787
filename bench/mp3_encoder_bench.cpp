// Encodes each WAV file into DIR/<name>.mp3 with the rip engine's WAV-to-MP3 routine and the
// default options (128 kbit/s CBR stereo), one after the other as a rip does.
// Usage: bench_mp3_encoder DIR WAV...
#include "mp3enc/Mp3Settings.h"
#include "mp3enc/WavToMp3.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR WAV...\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const BE_CONFIG config = mp3enc::configFor({});
    for (int i = 2; i < argc; ++i) {
        const QString wav = QString::fromLocal8Bit(argv[i]);
        const QString mp3 = out.filePath(QFileInfo(wav).completeBaseName() + ".mp3");
        const auto result = mp3enc::encodeWavToMp3(wav, mp3, config);
        if (result.outcome != mp3enc::EncodeOutcome::Finished) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(wav), qPrintable(result.message));
            return 1;
        }
    }
    return 0;
}
