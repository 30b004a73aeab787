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

// A capture from its first non-silent frame on (the device plays silence until a channel
// plays).
Samples fromFirstSound(const Samples& stereo);

// The runs of non-zero stereo frames in a capture, in order (silence between them dropped).
std::vector<Samples> soundRuns(const Samples& stereo);

// The SDL disk device: open() starts the library on it (BASS_Init), finish() frees it and
// returns every sample that reached the device. The device writes silence from open() on,
// as fast as it can unless realTime keeps it at a sound card's pace, so tests make their
// fixtures (in dir()) before they open it.
class DiskDevice {
public:
    explicit DiskDevice(bool realTime = false);
    ~DiskDevice();
    bool open();
    Samples finish();
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_file;
    bool m_realTime;
    bool m_open = false;
};

// An end sync that counts its calls (it runs on the mixing thread).
struct EndCounter {
    std::atomic<int> calls{0};
    static void callback(std::uint32_t, std::uint32_t, std::uint32_t, void* user);
};

} // namespace soundtest
