#pragma once

// Silence: Delete Silence. Within the range, every run of at least kMinimumMs during which
// every channel stays below kThresholdDb (dBFS, |sample| < 10^(kThresholdDb/20)) is cut out,
// all channels alike; the rest is kept exactly (the cut is a splice: the remaining blocks are
// the same samples). A shorter pause (between words, notes) stays. Markers move as with
// Delete; the selection then covers what is left of the range (a cursor stays where it was).
// Progress and Cancelled as EditOps.

#include "audioeditor/effects/EditOps.h"

namespace audioeditor::effects::Silence {

constexpr double kThresholdDb = -50;
constexpr double kMinimumMs = 200;

DocumentState deleteSilence(const DocumentState& state, const EditOps::Progress& progress);

// The silent runs of the range, as frame ranges of the document, in order.
std::vector<FrameRange> silentRuns(const DocumentState& state, const EditOps::Progress& progress);

} // namespace audioeditor::effects::Silence
