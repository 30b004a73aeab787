/*
 * Helpers that the player tests share. makeTone and writeWav write sound files into a folder and
 * answer the path, or an empty string when that fails; loudNoise supplies samples for writeWav.
 * DiskDevice sets SDL's environment so that audio goes to a raw file, and heard() reads that file
 * back with the silence on both ends trimmed; the tests create it before the player and read it
 * only after the player is gone. waitUntil keeps Qt events flowing while a test polls, and
 * toneLevel and rmsLevel measure the left channel of what heard() returned.
 */
#include "PlayerTestKit.h"

#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <cstdlib>

// The extension is compared in lower case; any extension other than the four listed gets 16-bit
// PCM.
QString makeTone(const QString& folder, const QString& name, int hz, double seconds, const QStringList& extra)
{
    const QString path = QDir(folder).filePath(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    QStringList codec;
    if (suffix == QLatin1String("mp3"))
        codec = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k")};
    else if (suffix == QLatin1String("ogg"))
        codec = {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-q:a"), QStringLiteral("6")};
    else if (suffix == QLatin1String("wma"))
        codec = {QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("192k")};
    else if (suffix == QLatin1String("flac"))
        codec = {QStringLiteral("-c:a"), QStringLiteral("flac")};
    else
        codec = {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
    // Both channels carry the same sine at half of full scale.
    const QString sine = QStringLiteral("0.5*sin(2*PI*%1*t)").arg(hz);
    // -y overwrites an existing file; aevalsrc takes the same expression for both channels, at
    // 44100 Hz, for `seconds`.
    QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(sine).arg(seconds)};
    // The extra arguments come after the codec and before the output path, so filters such as -af
    // apply to the output.
    arguments << codec << extra << path;
    return testsupport::runTool(QStringLiteral("ffmpeg"), arguments).exitCode == 0 ? path : QString();
}

QString writeWav(const QString& folder, const QString& name, const Samples& samples, int channels, int rate)
{
    const auto dataBytes = quint32(samples.size() * sizeof(std::int16_t));
    QByteArray wav;
    const auto add32 = [&](quint32 value) { wav.append(reinterpret_cast<const char*>(&value), 4); };
    const auto add16 = [&](quint16 value) { wav.append(reinterpret_cast<const char*>(&value), 2); };
    wav.append("RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk
    // and the 8-byte data header, plus the data; 1000 stereo frames give 4000 + 36 = 4036.
    add32(36 + dataBytes);
    wav.append("WAVEfmt ");
    add32(16);
    add16(1);
    add16(quint16(channels));
    add32(quint32(rate));
    // The byte rate is rate × channels × 2 bytes, so 176400 for 44.1 kHz stereo; the block align
    // below is 4.
    add32(quint32(rate * channels * 2));
    add16(quint16(channels * 2));
    add16(16);
    wav.append("data");
    add32(dataBytes);
    wav.append(reinterpret_cast<const char*>(samples.data()), qsizetype(dataBytes));
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() ? path : QString();
}

Samples loudNoise(std::size_t frames, int channels, unsigned seed)
{
    Samples samples(frames * std::size_t(channels));
    // Multiplying the seed spreads neighbouring seeds apart before the linear congruential steps.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        const int value = int(state >> 20) - 2048;  // -2048..2047, a quiet hiss
        // Zero is replaced by 1, so no sample is ever zero and no frame can be trimmed as silence.
        sample = std::int16_t(value == 0 ? 1 : value);
    }
    return samples;
}

DiskDevice::DiskDevice(bool realTime)
{
    m_file = m_dir.filePath(QStringLiteral("device.raw"));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_file).constData(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

DiskDevice::~DiskDevice()
{
    // The driver is left set to dummy, not restored to whatever it was before.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}

Samples DiskDevice::heard() const
{
    // A frame is silent only when both channels are zero; an all-silent file gives an empty
    // result, and an odd last sample is dropped.
    const Samples all = testsupport::samplesOf(testsupport::readFile(m_file));
    const auto silentFrame = [&](std::size_t frame) { return all[frame * 2] == 0 && all[frame * 2 + 1] == 0; };
    std::size_t first = 0, end = all.size() / 2;
    while (first < end && silentFrame(first))
        ++first;
    while (end > first && silentFrame(end - 1))
        --end;
    return Samples(all.begin() + std::ptrdiff_t(first * 2), all.begin() + std::ptrdiff_t(end * 2));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // On timeout `done` is asked once more, so a condition that came true late still counts.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

double toneLevel(const Samples& samples, std::size_t firstFrame, std::size_t frames, double hz)
{
    // Goertzel filter over the left channel only, for a 44.1 kHz rate; n counts the frames
    // actually present.
    const double w = 2.0 * M_PI * hz / 44100.0;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    std::size_t n = 0;
    for (std::size_t f = firstFrame; f < firstFrame + frames && f * 2 < samples.size(); ++f, ++n) {
        const double s0 = samples[f * 2] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (n == 0)
        return 0;
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // The squared magnitude of a sine of amplitude A over n samples is about (A·n/2)², so 2·sqrt/n
    // gives A back, e.g. 0.5 for makeTone's sine.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(n);
}

double rmsLevel(const Samples& samples, std::size_t firstFrame, std::size_t frames)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t f = firstFrame; f < firstFrame + frames && f * 2 < samples.size(); ++f, ++n)
        sum += std::pow(samples[f * 2] / 32768.0, 2);
    // A stretch with no frames gives 0.
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

QString programFolder()
{
    // The folder comes from the ORVANE_PROGRAM_DIR macro set by the build.
    return QStringLiteral(ORVANE_PROGRAM_DIR);
}
