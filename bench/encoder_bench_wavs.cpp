// Writes a set of CD-format WAV files (44100 Hz, 16-bit stereo) that keep an encoder as busy
// as music does: chords that change twice a second, with overtones, vibrato and a noise floor.
// Usage: bench_encoder_wavs DIR TRACKS SECONDS_PER_TRACK
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Builds the 44-byte PCM WAV header: the "xxxx" placeholder at offset 4 is overwritten with the
// RIFF size, 36 + dataBytes, so ten seconds (1,764,000 data bytes) gives 1,764,036.
QByteArray header(quint32 dataBytes)
{
    QByteArray h(44, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    memcpy(p, "RIFFxxxxWAVEfmt ", 16);
    qToLittleEndian<quint32>(36 + dataBytes, p + 4);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(2, p + 22);
    qToLittleEndian<quint32>(44100, p + 24);
    qToLittleEndian<quint32>(44100 * 4, p + 28);
    qToLittleEndian<quint16>(4, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, p + 40);
    return h;
}

bool writeTrack(const QString& path, int track, int seconds)
{
    const int frames = 44100 * seconds;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(header(quint32(frames) * 4));
    // Seeding from the track number gives each track its own noise while keeping every run
    // identical.
    std::uint32_t noise = 12345u + std::uint32_t(track);
    std::vector<qint16> block;
    block.reserve(44100 * 2);
    double phase[3][2] = {};
    for (int i = 0; i < frames; ++i) {
        // The chord steps every 22050 frames, half a second, and track * 7 shifts the starting
        // chord; for example, track 1 at frame 0 gives chord 7.
        const int chord = (i / 22050 + track * 7) % 12;
        // A major triad: a root 0–11 semitones above 110 Hz, plus the notes 4 and 7 semitones
        // above it.
        const double roots[3] = {110.0 * std::pow(2.0, chord / 12.0), 110.0 * std::pow(2.0, (chord + 4) / 12.0),
                                 110.0 * std::pow(2.0, (chord + 7) / 12.0)};
        const double vibrato = 1.0 + 0.003 * std::sin(2 * M_PI * 5.0 * i / 44100.0);
        double out[2] = {};
        for (int n = 0; n < 3; ++n)
            for (int c = 0; c < 2; ++c) {
                // Phase is accumulated rather than computed from i, so the 5 Hz, ±0.3 % vibrato
                // bends pitch without jumps; the right channel runs 0.2 % sharp.
                phase[n][c] += 2 * M_PI * roots[n] * vibrato * (c ? 1.002 : 1.0) / 44100.0;
                for (int h = 1; h <= 5; ++h)
                    out[c] += std::sin(h * phase[n][c]) / (h * 3.0);
            }
        for (double& v : out) {
            noise = noise * 1664525u + 1013904223u;
            // The top 16 bits of the generator become noise in ±0.01, added to the scaled tones.
            v = v * 0.22 + (double(noise >> 16) / 65536.0 - 0.5) * 0.02;
            // Clamping first keeps loud sums from wrapping when cast to 16 bits.
            block.push_back(qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
        }
        // Writes one second at a time (88200 samples fill the reserved capacity), plus the
        // remainder at the last frame.
        if (block.size() == block.capacity() || i + 1 == frames) {
            std::vector<char> bytes(block.size() * 2);
            for (size_t k = 0; k < block.size(); ++k)
                qToLittleEndian<qint16>(block[k], bytes.data() + 2 * k);
            if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                return false;
            block.clear();
        }
    }
    return file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIR TRACKS SECONDS_PER_TRACK\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int tracks = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    for (int t = 1; t <= tracks; ++t) {
        const QString path = dir.filePath(QString::asprintf("Track-%02d.wav", t));
        if (!writeTrack(path, t, seconds)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
