#pragma once

// TimeStretch: Stretch (percent): the range becomes percent / 100 times as long (120: 20 %
// longer, slower; 80: faster) at the same pitch, by SoundTouch's time-domain stretcher (WSOLA),
// all channels through one stretcher so they stay in step. The result has exactly
// round(length × percent / 100) frames; a selection then covers it (a cursor stays) and markers after it
// move with the change of length. Percent outside 10 … 1,000 gives EditError.
// Progress and Cancelled as EditOps.

#include "audioeditor/effects/EditOps.h"

namespace audioeditor::effects::TimeStretch {

DocumentState stretch(const DocumentState& state, double percent, const EditOps::Progress& progress);

} // namespace audioeditor::effects::TimeStretch
