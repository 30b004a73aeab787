/*
 * Helpers for the rip tests. They run external decoders and turn their standard output into
 * interleaved 16-bit stereo samples, score decoded audio against the disc's with a normalised
 * correlation and a lag search, list a folder's entries, and read ID3 frames through a Python
 * one-liner. Every tool call goes through runTool, and a non-zero exit is recorded as a non-fatal
 * test failure that carries the tool's error output.
 */
#include "RipFixtures.h"

#include "tools/CdImageWriter.h"

#include <QDir>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

namespace riptest {

namespace {

// A failed run returns no samples, so the caller's length check fails instead of the caller
// parsing partial output.
std::vector<std::int16_t> decodeWith(const QString& program, const QStringList& arguments)
{
    const ToolRun run = runTool(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << " (scripts/deps): " << run.err.toStdString();
    return run.exitCode == 0 ? testsupport::samplesOf(run.out) : std::vector<std::int16_t>{};
}

} // namespace

std::vector<std::int16_t> decodeMp3(const QString& path)
{
    // With -s, mpg123 writes raw samples to standard output, and -q keeps its messages quiet.
    return decodeWith(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), path});
}

std::vector<std::int16_t> decodeOgg(const QString& path)
{
    // -R asks oggdec for raw samples, and "-o -" sends them to standard output.
    return decodeWith(QStringLiteral("oggdec"),
                      {QStringLiteral("-Q"), QStringLiteral("-R"), QStringLiteral("-o"), QStringLiteral("-"), path});
}

std::vector<std::int16_t> trackAudio(int index, std::uint32_t frames)
{
    // Offset 0 is the start of the track.
    return cdimage::expectedTrackAudio(index, 0, frames);
}

double correlation(const std::vector<std::int16_t>& expected, const std::vector<std::int16_t>& decoded, int channel,
                   int lag)
{
    double ab = 0, aa = 0, bb = 0;
    // Stereo is interleaved, so frames are samples / 2 of the shorter signal: 10 and 8 samples
    // give 4 frames.
    const std::ptrdiff_t frames = std::ptrdiff_t(std::min(expected.size(), decoded.size()) / 2);
    for (std::ptrdiff_t i = 0; i < frames; ++i) {
        // A positive lag pairs expected frame i with decoded frame i+lag, and pairs that fall
        // outside the overlap are skipped.
        const std::ptrdiff_t j = i + lag;
        if (j < 0 || j >= frames)
            continue;
        const double x = expected[std::size_t(i) * 2 + channel], y = decoded[std::size_t(j) * 2 + channel];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // A silent channel gives 0 instead of a division by zero. Otherwise the result lies in [-1,
    // 1].
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

int bestLag(const std::vector<std::int16_t>& expected, const std::vector<std::int16_t>& decoded, int channel,
            int maxLag)
{
    int best = 0;
    // -2 is below any correlation, so the first lag always becomes the best. The strict > keeps
    // the earliest lag on a tie.
    double bestValue = -2;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        const double value = correlation(expected, decoded, channel, lag);
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    return best;
}

QStringList filesIn(const QString& folder)
{
    // The list includes hidden files, leaves out "." and "..", and is sorted by name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList mutagenFrames(const QString& mp3Path)
{
    // Debian's interpreter, where python3-mutagen is installed.
    const ToolRun run = runTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys\n"
                                                "from mutagen.id3 import ID3\n"
                                                "t = ID3(sys.argv[1])\n"
                                                "print('version=%d.%d' % t.version[:2])\n"
                                                "for k in sorted(t.keys()): print('%s=%s' % (k, t[k].text[0]))\n"),
                                 mp3Path});
    EXPECT_EQ(run.exitCode, 0) << "python3-mutagen: " << run.err.toStdString();
    // Blank lines are dropped.
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace riptest
