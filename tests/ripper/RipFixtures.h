#pragma once

// Shared by the rip tests: decoding ripped files with the tools a user would pick, comparing
// lossy audio with the disc's, listing an output folder, and a file-size limit that makes
// writes fail as on a full disk.

#include "support/ExternalTool.h"
#include "support/FileSizeLimit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ostream>
#include <vector>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace riptest {

using testsupport::runTool;
using testsupport::ToolRun;

// Interleaved 16-bit stereo samples decoded by mpg123 (gapless) or oggdec; empty and a test
// failure when the tool refuses the file.
std::vector<std::int16_t> decodeMp3(const QString& path);
std::vector<std::int16_t> decodeOgg(const QString& path);

// The extension the track list gives after a click on the format's radio button: the OGG
// button writes "Ogg".
inline QString extensionAfterClick(const QString& format)
{
    return format == QLatin1String("ogg") ? QStringLiteral("Ogg") : format;
}

// The audio of track `index` (0-based) of a test disc, interleaved stereo.
std::vector<std::int16_t> trackAudio(int index, std::uint32_t frames);

// Normalised correlation of one channel of two interleaved stereo signals, `decoded` shifted
// by `lag` samples against `expected`.
double correlation(const std::vector<std::int16_t>& expected, const std::vector<std::int16_t>& decoded, int channel,
                   int lag = 0);
// The lag in [-maxLag, maxLag] with the highest correlation: 0 for sample-aligned audio.
int bestLag(const std::vector<std::int16_t>& expected, const std::vector<std::int16_t>& decoded, int channel,
            int maxLag);

// The names in a folder, sorted (hidden files included, "." and ".." not).
QStringList filesIn(const QString& folder);

// Reads the ID3v2 frames with python3-mutagen: "TIT2=...", one per line, sorted.
QStringList mutagenFrames(const QString& mp3Path);

// A file-size limit that makes writes fail as on a full disk.
using testsupport::FileSizeLimit;

} // namespace riptest
