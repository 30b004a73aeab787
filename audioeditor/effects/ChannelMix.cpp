/*
 * Mixes the first two channels of the target range chunk by chunk with percentage gains, writing
 * each result through its own BlockWriter. Any further channels are copied over their range,
 * sharing blocks. The whole set then replaces the range in one new state, with the selection kept.
 */
#include "audioeditor/effects/ChannelMix.h"

#include "audioeditor/effects/BlockWriter.h"

#include <algorithm>
#include <vector>

namespace audioeditor::effects::ChannelMix {

DocumentState mixChannels(const DocumentState& state, double left, double leftAndRight, double rightAndLeft,
                          double right, const EditOps::Progress& progress)
{
    if (state.channelCount() < 2)
        throw EditOps::EditError("Mixing stereo channels needs a document of two channels.");
    const FrameRange range = state.target();
    // An empty target returns the state unchanged, and no blocks are written.
    if (range.length() <= 0)
        return state;
    // Percent becomes a factor: 50 gives 0.5.
    const float ll = float(left / 100), lr = float(leftAndRight / 100), rl = float(rightAndLeft / 100),
                rr = float(right / 100);
    constexpr int kChunk = SampleBlock::kMaxFrames;
    std::vector<float> l(kChunk), r(kChunk), outL(kChunk), outR(kChunk);
    BlockWriter newLeft(state.store), newRight(state.store);
    for (std::int64_t at = 0; at < range.length(); at += kChunk) {
        // Returning false cancels before anything is replaced, so the document stays as it was.
        if (progress && !progress(int(at * 100 / range.length())))
            throw EditOps::Cancelled();
        const int n = int(std::min<std::int64_t>(kChunk, range.length() - at));
        state.channels[0].read(range.start + at, n, l.data());
        state.channels[1].read(range.start + at, n, r.data());
        // Results go to separate buffers, because each output reads both inputs. Writing into l in
        // place would corrupt the right channel's mix.
        for (int i = 0; i < n; ++i) {
            outL[std::size_t(i)] = l[std::size_t(i)] * ll + r[std::size_t(i)] * lr;
            outR[std::size_t(i)] = l[std::size_t(i)] * rl + r[std::size_t(i)] * rr;
        }
        newLeft.write(outL.data(), n);
        newRight.write(outR.data(), n);
    }
    std::vector<Sequence> parts;
    parts.push_back(newLeft.finish());
    parts.push_back(newRight.finish());
    for (int c = 2; c < state.channelCount(); ++c)
        parts.push_back(state.channels[std::size_t(c)].copy(range.start, range.length()));
    if (progress && !progress(100))
        throw EditOps::Cancelled();
    return EditOps::replaced(state, range.start, range.end, parts, {state.selStart, state.selEnd});
}

} // namespace audioeditor::effects::ChannelMix
