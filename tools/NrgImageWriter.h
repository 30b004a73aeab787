#pragma once

// Writes Nero images (.nrg) with known audio, in both layouts Nero has used (the old one with
// 32-bit tables and a "NERO" footer, the new one with 64-bit tables and "NER5") and both
// writing modes (disc at once: DAOI/DAOX; track at once: ETNF/ETN2), so tests and the fuzz
// seed corpus have real images to read.
//
//   cdimage::NrgOptions options;
//   options.kind = cdimage::NrgKind::TaoOld;
//   options.dataFrames = 20;  // a MODE1 data track after the audio
//   cdimage::writeNrgImage(dir + "/disc.nrg", {300, 75}, options, &error);
//
// Audio track k holds expectedTrackBytes(k, 0, trackFrames[k], pattern). Disc at once: the
// first track's two-second pregap is stored before it (as Nero does) and the tracks follow
// one another, so track k starts at the sum of the frames before it. Track at once: each track
// after the first starts TAO_GAP_FRAMES after the end of the one before (silence the image
// does not store), and that gap belongs to the earlier track in the TOC.

#include "tools/CdImageWriter.h"

namespace cdimage {

enum class NrgKind { DaoNew, DaoOld, TaoNew, TaoOld };

constexpr std::uint32_t TAO_GAP_FRAMES = 150;

struct NrgOptions {
    NrgKind kind = NrgKind::DaoNew;
    Pattern pattern = Pattern::Tone;
    std::uint32_t dataFrames = 0;  // > 0: a last track in MODE1 (2048-byte sectors)
    std::uint32_t firstPregapFrames = 150;  // disc at once: silence stored before track 1
};

// Existing files are replaced; on failure nothing half-written is left and `error` says why.
bool writeNrgImage(const std::string& path, const std::vector<std::uint32_t>& trackFrames,
                   const NrgOptions& options = {}, std::string* error = nullptr);

}  // namespace cdimage
