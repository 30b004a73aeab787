#pragma once

#include "cdaudio/CdAudio.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ripper {

// The texts of one track row as the track list holds them.
struct TrackRowTexts {
    QString number;  // "%.2d" of the track number (the caption)
    QString saveAs;  // output file name with extension: Track-NN.mp3
    QString length;  // minutes:seconds,frames
    QString size;    // raw audio size in MiB, "%8.2f M"
    QString frames;  // the frame count in decimal (kept, never shown)
};

// "%.2d:%.2d,%.2d": minutes, seconds and the frames left over (0 to 74).
QString trackLengthText(std::uint32_t frames);
// The raw audio size, frames x 2352 bytes in MiB, right-aligned in eight places: "   33.65 M".
QString trackSizeText(std::uint32_t frames);

// One row per track of the TOC, row k for TOC entry k. `extension` is ".mp3", ".wav" or ".ogg".
std::vector<TrackRowTexts> trackRowsFromToc(const CDToc& toc, const QString& extension);

} // namespace ripper
