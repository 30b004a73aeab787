#pragma once

// Sound files the decoder tests make themselves: ffmpeg encodes a tone into each format, and
// libsndfile writes PCM files sample by sample.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace decodertest {

// A sine of `hz` in every channel at half of full scale for `seconds`, encoded by ffmpeg into
// `path` with the given codec arguments ("-c:a", "flac", ...). False when ffmpeg failed.
bool makeTone(const QString& path, int rate, int channels, double hz, double seconds, const QStringList& codec);

// Writes `samples` (interleaved, full scale at 2^31) with libsndfile in `format`.
bool writePcm(const QString& path, int rate, int channels, int format, const std::vector<std::int32_t>& samples);

std::string native(const QString& path);

// Level of `hz` in channel `channel` of interleaved floats over [first, first + frames).
double toneLevel(const std::vector<float>& samples, unsigned channels, unsigned channel, std::size_t first,
                 std::size_t frames, double hz, double rate);

} // namespace decodertest
