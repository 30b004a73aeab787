#pragma once

// What the player tests share: sound files made by ffmpeg, the SDL disk device that catches
// what would reach the speaker, waiting with the event loop running, and tone measurements.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

using Samples = std::vector<std::int16_t>;  // interleaved stereo

// A stereo sine of `hz` at half of full scale for `seconds`, encoded by ffmpeg into `name` (its extension picks
// WAV, MP3, Ogg Vorbis, WMA or FLAC); extra ffmpeg arguments (such as -metadata) go before the
// output. Empty when ffmpeg failed.
QString makeTone(const QString& folder, const QString& name, int hz, double seconds,
                 const QStringList& extra = {});

// Writes interleaved 16-bit samples as a PCM WAV file; empty when it could not.
QString writeWav(const QString& folder, const QString& name, const Samples& samples, int channels = 2,
                 int rate = 44100);
// `frames` frames of `channels` of seeded noise in which no frame is all silent, so the first
// and last frames of a file survive a capture that drops the silence around the sound.
Samples loudNoise(std::size_t frames, int channels, unsigned seed);

// Sound goes to a file instead of a speaker while this lives; `realTime` false runs the device
// as fast as it can. heard() answers the stereo samples written so far from the first sound to the last.
class DiskDevice {
public:
    explicit DiskDevice(bool realTime);
    ~DiskDevice();
    Samples heard() const;

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// Runs the event loop until `done` or the time is up; the last result of `done`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// Level of `hz` in one channel of a stretch of stereo samples (Goertzel, 0..1 of full scale).
double toneLevel(const Samples& samples, std::size_t firstFrame, std::size_t frames, double hz);
// RMS of the left channel over a stretch, 0..1 of full scale.
double rmsLevel(const Samples& samples, std::size_t firstFrame, std::size_t frames);

// The program folder of the build: libbass.so, libbasswma.so and Plugins/.
QString programFolder();
