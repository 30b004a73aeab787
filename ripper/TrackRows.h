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
    bool data = false; // a data track (an enhanced CD's last): shown, never checked or ripped
};

// The text the Size column shows for a data track instead of an audio size.
QString dataTrackText();

// Whether TOC entry k is a data track (control bit 0x04).
bool tocEntryIsData(const CDToc& toc, int k);

// "%.2d:%.2d,%.2d": minutes, seconds and the frames left over (0 to 74).
QString trackLengthText(std::uint32_t frames);
// The raw audio size, frames x 2352 bytes in MiB, right-aligned in eight places: "   33.65 M".
QString trackSizeText(std::uint32_t frames);

// One row per track of the TOC, row k for TOC entry k. `extension` is ".mp3", ".wav" or ".ogg".
// Data tracks get a row too (the rows keep the TOC's order), marked `data`.
std::vector<TrackRowTexts> trackRowsFromToc(const CDToc& toc, const QString& extension);

} // namespace ripper
