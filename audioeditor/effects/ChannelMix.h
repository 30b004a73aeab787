#pragma once

// ChannelMix: Mix Stereo Channels. Over the range, the first two channels (left L, right R)
// become
//     left  = L × left/100 + R × leftAndRight/100
//     right = L × rightAndLeft/100 + R × right/100
// in float without clipping: "Left And Right Channels Time" is how much of the right channel
// goes into the left, "Right And Left Channels Time" how much of the left goes into the right.
// (100, 0, 0, 100) changes nothing, (0, 100, 100, 0) swaps the channels, (50, 50, 50, 50)
// makes both the mono average. Other channels are left alone; a mono document gives EditError.
// Progress and Cancelled as EditOps.

#include "audioeditor/effects/EditOps.h"

namespace audioeditor::effects::ChannelMix {

DocumentState mixChannels(const DocumentState& state, double left, double leftAndRight, double rightAndLeft,
                          double right, const EditOps::Progress& progress);

} // namespace audioeditor::effects::ChannelMix
