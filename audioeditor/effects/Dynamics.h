#pragma once

// Dynamics: the compressor. A peak follower per channel (attack 1 ms, release `releaseMs`)
// measures the level; above thresholdDb (dBFS) the gain comes down by depth % of the excess:
// depth 0 changes nothing, 50 halves every dB above the threshold (ratio 2:1), 100 holds the
// level at the threshold (a limiter). Below the threshold nothing changes; there is no make-up
// gain. Compressor (−40, 30, 100): above −40 dBFS a ratio of 1.43:1, recovering over 100 ms.

#include "audioeditor/effects/ChannelProcessor.h"

namespace audioeditor::effects::Dynamics {

ProcessorFactory compressor(double thresholdDb, double depthPercent, double releaseMs);

} // namespace audioeditor::effects::Dynamics
