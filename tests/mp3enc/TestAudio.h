#pragma once

// Audio fixtures for the encoder tests: generated WAV files, raw PCM read back from the
// decoders a user would pick, and a similarity measure between the two.

#include "support/ExternalTool.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace testaudio {

// Interleaved 16-bit samples: a different tone in each channel with a slow amplitude swell,
// so a shifted, swapped or silent decode does not resemble it.
inline std::vector<int16_t> tones(int frames, int channels, int rate = 44100)
{
    std::vector<int16_t> pcm(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double swell = 0.35 + 0.25 * std::sin(2 * M_PI * 0.7 * t);
        for (int c = 0; c < channels; ++c) {
            const double hz = c == 0 ? 440.0 : 660.0;
            pcm[size_t(i) * channels + c] = int16_t(std::lround(32767 * swell * std::sin(2 * M_PI * hz * t)));
        }
    }
    return pcm;
}

// A canonical 44-byte-header PCM WAV file of 16-bit samples.
inline QByteArray wavFile(const std::vector<int16_t>& pcm, int channels, int rate = 44100)
{
    const quint32 dataBytes = quint32(pcm.size() * 2);
    QByteArray out(44, '\0');
    auto* h = reinterpret_cast<uchar*>(out.data());
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(quint16(channels), h + 22);
    qToLittleEndian<quint32>(quint32(rate), h + 24);
    qToLittleEndian<quint32>(quint32(rate * channels * 2), h + 28);
    qToLittleEndian<quint16>(quint16(channels * 2), h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    for (int16_t s : pcm) {
        char le[2];
        qToLittleEndian<qint16>(s, le);
        out.append(le, 2);
    }
    return out;
}

using testsupport::runTool;
using testsupport::samplesOf;
using testsupport::ToolRun;

// Normalised correlation of channel `c` of two interleaved signals at lag 0 (1 = identical
// shape). Lossy codecs keep it well above 0.9 for plain tones; any misalignment of more than
// a fraction of a period drops it far below.
inline double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int channels, int c)
{
    double ab = 0, aa = 0, bb = 0;
    const size_t frames = std::min(a.size(), b.size()) / size_t(channels);
    for (size_t i = 0; i < frames; ++i) {
        const double x = a[i * channels + c], y = b[i * channels + c];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace testaudio
