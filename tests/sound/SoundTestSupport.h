#pragma once

// What the sound library's tests share: fixtures they write themselves (16-bit WAV files,
// signals without zero samples so silence marks where the channel stopped), files made by the
// tools a user would pick (ffmpeg, lame, oggenc), and the SDL disk device that catches the
// exact bytes the speaker would get.

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace soundtest {

using Samples = std::vector<std::int16_t>;

// Low-passed noise, never 0 in any sample, interleaved.
Samples noise(std::size_t frames, unsigned channels, int amplitude = 12000, unsigned seed = 1);
Samples sine(std::size_t frames, unsigned channels, double hz, double amplitude, unsigned rate = 44100);
void writeWav(const QString& path, const Samples& samples, unsigned channels, unsigned rate = 44100);
// Runs a tool and fails the test (returns false) when it does not succeed.
bool makeWith(const QString& program, const QStringList& arguments);
Samples readRaw(const QString& path);

// Waits until pred() holds or the time is up.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The runs of non-zero stereo frames in a capture, in order (silence between them dropped).
std::vector<Samples> soundRuns(const Samples& stereo);

// Opens the library on the SDL disk device (BASS_Init); finish() frees it and returns every
// sample that reached the device. realTime: the device keeps the pace of a sound card instead
// of running as fast as it can.
class DiskDevice {
public:
    explicit DiskDevice(bool realTime = false);
    ~DiskDevice();
    bool ok() const { return m_ok; }
    Samples finish();
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_file;
    bool m_ok = false;
    bool m_freed = false;
};

// An end sync that counts its calls (it runs on the mixing thread).
struct EndCounter {
    std::atomic<int> calls{0};
    static void callback(std::uint32_t, std::uint32_t, std::uint32_t, void* user);
};

} // namespace soundtest
