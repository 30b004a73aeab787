#pragma once

// One view of the four readers for table-driven tests: the reader is picked by the file's
// extension, as the player picks it.

#include <QString>

namespace infotest {

struct Info {
    bool valid = false;
    long long sampleRate = 0;
    int channels = 0;
    int bitRate = 0;  // kbit/s (0 for WAV, which has none)
    double duration = 0;
    QString title, artist, album, year, genre, comment;
    int track = 0;
};

Info readInfo(const QString& path);

} // namespace infotest
