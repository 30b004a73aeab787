#pragma once

// Echo: the effects that add delayed copies of the sound to it. The original stays as it is;
// `depth` is the level of what is added, in percent of the original. Both ring on after the
// range (their tail) until they have decayed by 60 dB.
//
// - delay(timeMs, depth, feedbackPercent): an echo timeMs after the sound at depth % of it,
//   each further echo feedbackPercent % of the one before (0: a single echo). Delay (120, 80,
//   10): an echo after 120 ms at 80 %, another after 240 ms at 8 %, …
// - reverb(preDelayMs, depth, decayTenths, roomPercent, dampingHz, diffusers): a room: eight
//   parallel feedback combs whose lengths grow with roomPercent (100: about 35-50 ms), tuned so
//   the sound decays by 60 dB in decayTenths / 10 seconds, high frequencies above dampingHz
//   dying sooner, after preDelayMs of silence, smeared by `diffusers` all-pass stages (1 … 8).
//   Channels get slightly different lengths, so a stereo reverb is wide. Reverb (25, 40, 8, 60,
//   8000, 5): 0.8 s in a middle-sized room at 40 %.

#include "audioeditor/effects/ChannelProcessor.h"

namespace audioeditor::effects::Echo {

ProcessorFactory delay(double timeMs, double depthPercent, double feedbackPercent);
ProcessorFactory reverb(double preDelayMs, double depthPercent, double decayTenths, double roomPercent,
                        double dampingHz, int diffusers);

} // namespace audioeditor::effects::Echo
