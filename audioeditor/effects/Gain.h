#pragma once

// Gain: the effects that only scale samples. Exact in float: Amplify (150) multiplies by 1.5,
// Invert by −1 (twice gives the input back bit for bit).
//
// - amplify(percent): every sample × percent / 100 (100 changes nothing, 0 silences).
// - fade(fromPercent, toPercent): a linear ramp of gain over the range, fromPercent / 100 on
//   its first frame and toPercent / 100 on its last (Fade (0, 100) fades in, (100, 0) out).
// - invert(): every sample × −1.
// - normalize(state, levelPercent, together, progress): scales the range so that its peak
//   (largest absolute sample) becomes levelPercent / 100 of full scale; with `together` one
//   gain for all channels (their balance kept), otherwise each channel gets its own. Silence
//   stays silence. The peak comes from the blocks' summaries, so only one pass writes.
// Factories for EffectRunner; normalize is a whole operation (EffectRunner inside).

#include "audioeditor/effects/ChannelProcessor.h"
#include "audioeditor/effects/EditOps.h"

namespace audioeditor::effects::Gain {

ProcessorFactory amplify(double percent);
ProcessorFactory fade(double fromPercent, double toPercent);
ProcessorFactory invert();
DocumentState normalize(const DocumentState& state, double levelPercent, bool together,
                        const EditOps::Progress& progress);

// The peak of `count` frames from `start` of `channel` (from summaries where a block lies whole
// inside, samples elsewhere).
float peak(const Sequence& channel, std::int64_t start, std::int64_t count);

} // namespace audioeditor::effects::Gain
