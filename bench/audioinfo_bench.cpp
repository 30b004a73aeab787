// Reads the information of every file named on the command line with the reader its extension
// picks, as the player does before it plays a file, and prints how many were valid and their
// total length (so the work cannot be skipped, and a wrong reading shows).
//   bench_audioinfo FILE...
#include "audioinfo/TMPEGaudio.h"
#include "audioinfo/TOggVorbis.h"
#include "audioinfo/TWAVfile.h"
#include "audioinfo/TWMAfile.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    // One reader of each kind, reused, as the player keeps them.
    TWAVfile wav;
    TMPEGaudio mpeg;
    TOggVorbis ogg;
    TWMAfile wma;
    int valid = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QString extension = path.section(u'.', -1).toUpper();
        if (extension == u"WAV" && wav.ReadFromFile(path)) {
            ++valid;
            seconds += wav.duration();
        } else if (extension == u"MP3" && mpeg.ReadFromFile(path)) {
            ++valid;
            seconds += mpeg.duration();
        } else if (extension == u"OGG" && ogg.ReadFromFile(path)) {
            ++valid;
            seconds += ogg.duration();
        } else if (extension == u"WMA" && wma.ReadFromFile(path)) {
            ++valid;
            seconds += wma.duration();
        }
    }
    std::printf("%d of %d files valid, %.1f s of audio\n", valid, argc - 1, seconds);
    return valid == argc - 1 ? 0 : 1;
}
