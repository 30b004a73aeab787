/*
 * Builds what the sound tests need and reads back what they capture. It makes noise and sine
 * signals, writes them as 16-bit PCM WAV files, and polls for conditions. DiskDevice points SDL's
 * disk audio driver at a file in its temporary directory before calling BASS_Init, and finish()
 * calls BASS_Free before reading that file back as samples. soundRuns and fromFirstSound then
 * split a capture at its all-zero frames.
 */
#include "SoundTestSupport.h"

#include "sound/Bass.h"
#include "support/ExternalTool.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>

namespace soundtest {

Samples noise(std::size_t frames, unsigned channels, int amplitude, unsigned seed)
{
    // The same seed always gives the same samples.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Samples out(frames * channels);
    std::vector<double> low(channels, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            // Each channel has its own one-pole low-pass state. The input is scaled by 3 to make
            // up for the 0.2 weight, and the result is limited to the range -1 to 1.
            low[c] = 0.8 * low[c] + 0.2 * u(rng) * 3.0;
            int v = int(std::lround(std::clamp(low[c], -1.0, 1.0) * amplitude));
            // A zero is replaced by 1, so a zero frame in a capture can only come from silence.
            if (v == 0)
                v = 1;
            out[i * channels + c] = std::int16_t(v);
        }
    return out;
}

// Every channel of a frame gets the same value.
Samples sine(std::size_t frames, unsigned channels, double hz, double amplitude, unsigned rate)
{
    Samples out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c)
            out[i * channels + c] = std::int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * double(i) / rate)));
    return out;
}

// Writes a 44-byte PCM header followed by the samples as raw 16-bit data.
void writeWav(const QString& path, const Samples& samples, unsigned channels, unsigned rate)
{
    QByteArray data(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    QByteArray header(44, '\0');
    char* h = header.data();
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h + at); };
    memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    put32(4, quint32(36 + data.size()));
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, quint16(channels));
    put32(24, rate);
    // The byte rate for 44100 Hz stereo is 44100 * 2 * 2 = 176400, and each frame is 4 bytes.
    put32(28, rate * channels * 2);
    put16(32, quint16(channels * 2));
    put16(34, 16);
    memcpy(h + 36, "data", 4);
    put32(40, quint32(data.size()));
    QFile f(path);
    // If the file cannot be opened, the test fails and this function returns before writing
    // anything.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(header);
    f.write(data);
}

bool makeWith(const QString& program, const QStringList& arguments)
{
    const auto run = testsupport::runTool(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << ": " << run.err.toStdString();
    return run.exitCode == 0;
}

Samples readRaw(const QString& path)
{
    QFile f(path);
    // A missing capture file reads as no samples at all.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return testsupport::samplesOf(f.readAll());
}

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    // The predicate is checked first, so a condition that already holds returns without sleeping.
    // Otherwise it is polled every 2 ms.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

Samples fromFirstSound(const Samples& stereo)
{
    std::size_t i = 0;
    // A frame is skipped only when both of its samples are zero.
    while (i + 1 < stereo.size() && stereo[i] == 0 && stereo[i + 1] == 0)
        i += 2;
    return Samples(stereo.begin() + std::ptrdiff_t(i), stereo.end());
}

std::vector<Samples> soundRuns(const Samples& stereo)
{
    std::vector<Samples> runs;
    bool inRun = false;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        // A frame with just one side at zero still counts as sound.
        const bool silent = stereo[i] == 0 && stereo[i + 1] == 0;
        if (silent) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.emplace_back();
        inRun = true;
        runs.back().push_back(stereo[i]);
        runs.back().push_back(stereo[i + 1]);
    }
    return runs;
}

// m_dir is declared before m_file, so the directory exists when the file path is built from it.
DiskDevice::DiskDevice(bool realTime) : m_file(m_dir.filePath("device.raw")), m_realTime(realTime) {}

bool DiskDevice::open()
{
    // These variables are set before BASS_Init, so they are in place when it opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_file.toLocal8Bit().constData(), 1);
    if (m_realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    // m_open records whether the destructor must free the library.
    m_open = BASS_Init(-1, 44100, 0, nullptr) != 0;
    return m_open;
}

DiskDevice::~DiskDevice()
{
    // finish() clears m_open, so the library is not freed twice.
    if (m_open)
        BASS_Free();
}

Samples DiskDevice::finish()
{
    BASS_Free();
    m_open = false;
    return readRaw(m_file);
}

void EndCounter::callback(std::uint32_t, std::uint32_t, std::uint32_t, void* user)
{
    // The counter is atomic because this runs on the mixing thread while the test reads it.
    static_cast<EndCounter*>(user)->calls++;
}

} // namespace soundtest
