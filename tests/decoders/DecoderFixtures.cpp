/*
 * Builds the audio files the decoder tests read, and measures tones in what comes back. makeTone
 * has ffmpeg's lavfi aevalsrc synthesise a half-scale sine in every channel and encodes it with
 * the caller's codec arguments. writePcm writes interleaved 32-bit integers through libsndfile.
 * native turns a QString path into local file-name bytes for the decoders' std::string API, and
 * toneLevel finds the amplitude of one frequency in one channel of decoded floats. The functions
 * share no state.
 */
#include "DecoderFixtures.h"

#include "support/ExternalTool.h"

#include <QFile>

#include <sndfile.h>

#include <cmath>

namespace decodertest {

bool makeTone(const QString& path, int rate, int channels, double hz, double seconds, const QStringList& codec)
{
    // aevalsrc takes one expression per channel, separated by '|'; for two channels at 440 Hz this
    // gives "0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)".
    QString expression = QStringLiteral("0.5*sin(2*PI*%1*t)").arg(hz);
    for (int c = 1; c < channels; ++c)
        expression += QStringLiteral("|0.5*sin(2*PI*%1*t)").arg(hz);
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expression).arg(rate).arg(seconds)};
    // The codec arguments come after the input, so they act on the output file, and the path is
    // the last argument.
    arguments << codec << path;
    // Only the exit code decides success; "-v error" keeps ffmpeg quiet, and "-y" lets it
    // overwrite an existing file.
    return testsupport::runTool(QStringLiteral("ffmpeg"), arguments).exitCode == 0;
}

bool writePcm(const QString& path, int rate, int channels, int format, const std::vector<std::int32_t>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Integers are written as they are; float files get them scaled to +-1.0.
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    bool written = false;
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE) {
        std::vector<double> scaled;
        for (const std::int32_t s : samples)
            scaled.push_back(double(s) / 2147483648.0);
        written = sf_writef_double(file, scaled.data(), frames) == frames;
    } else {
        written = sf_writef_int(file, samples.data(), frames) == frames;
    }
    // sf_close runs even after a short write, and both results must succeed.
    return sf_close(file) == 0 && written;
}

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

double toneLevel(const std::vector<float>& samples, unsigned channels, unsigned channel, std::size_t first,
                 std::size_t frames, double hz, double rate)
{
    // The tone's advance in radians per sample.
    const double w = 2 * M_PI * hz / rate;
    double re = 0, im = 0;
    // One bin of a discrete Fourier transform: the channel is correlated with a cosine and a sine
    // at `hz`, starting from phase zero at `first`.
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = samples[(first + i) * channels + channel];
        re += v * std::cos(w * double(i));
        im -= v * std::sin(w * double(i));
    }
    // A sine of amplitude A gives a sum magnitude of about A * frames / 2, so the factor 2 /
    // frames returns about A (0.5 for makeTone's tones); leakage from other tones stays small when
    // frames spans many whole cycles.
    return 2 * std::hypot(re, im) / double(frames);
}

} // namespace decodertest
