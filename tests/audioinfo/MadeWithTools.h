#pragma once

// Audio files made by the tools a user has (ffmpeg, lame, oggenc) and what ffprobe, which shares
// no code with the readers, says about them.

#include <QString>
#include <QStringList>

namespace infotest {

// Runs a tool; fails the current test (and returns false) when it does not exit with 0.
bool make(const QString& program, const QStringList& arguments);

// A sine tone as a 16-bit PCM WAV file, made by ffmpeg.
bool makeTone(const QString& path, int sampleRate, int channels, double seconds);

struct Probe {
    bool ok = false;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;      // seconds, of the container
    double bitRate = 0;       // bit/s, of the audio stream (0 when ffprobe gives none)
    double fileBitRate = 0;   // bit/s, the file's size over its duration
};
Probe probe(const QString& path);

// The audio packets (MPEG frames) ffprobe counts by reading the whole file; -1 on failure.
long long countedPackets(const QString& path);

} // namespace infotest
