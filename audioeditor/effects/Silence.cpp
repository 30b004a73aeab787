/*
 * Finds the silent runs of the range in one pass over chunks of frames, then cuts them out of a
 * copy of the document. silentRuns marks a frame loud when any channel reaches the threshold. It
 * opens a run at the first quiet frame and closes it at the next loud frame or at the range's end,
 * keeping only runs of at least the minimum length. deleteSilence splices those runs out from last
 * to first and then sets the selection again.
 */
#include "audioeditor/effects/Silence.h"

#include <algorithm>
#include <cmath>

namespace audioeditor::effects::Silence {

namespace {

constexpr int kChunk = SampleBlock::kMaxFrames;

} // namespace

std::vector<FrameRange> silentRuns(const DocumentState& state, const EditOps::Progress& progress)
{
    const FrameRange range = state.target();
    // At −50 dB this is 10^(−2.5), about 0.00316 of full scale.
    const float threshold = float(std::pow(10.0, kThresholdDb / 20));
    // At 200 ms and 44100 Hz this is 8820 frames. It is never less than one frame.
    const std::int64_t minimum = std::max<std::int64_t>(1, std::llround(kMinimumMs * state.sampleRate / 1000));
    std::vector<FrameRange> runs;
    std::vector<float> samples(kChunk);
    std::vector<char> loud(kChunk);
    // −1 means no run is open; an open run carries over from one chunk to the next.
    std::int64_t runStart = -1;
    const auto closeRun = [&](std::int64_t end) {
        // Every call ends any open run, but only a long enough run is kept.
        if (runStart >= 0 && end - runStart >= minimum)
            runs.push_back({runStart, end});
        runStart = -1;
    };
    for (std::int64_t at = range.start; at < range.end; at += kChunk) {
        // The loop only runs when the range is not empty, so the division never has a zero length.
        if (progress && !progress(int((at - range.start) * 100 / range.length())))
            throw EditOps::Cancelled();
        const int n = int(std::min<std::int64_t>(kChunk, range.end - at));
        // The flags are ORed over every channel, so a frame counts as silent only when all
        // channels are quiet.
        std::fill_n(loud.begin(), n, 0);
        for (const Sequence& channel : state.channels) {
            channel.read(at, n, samples.data());
            for (int i = 0; i < n; ++i)
                loud[std::size_t(i)] |= std::fabs(samples[std::size_t(i)]) >= threshold;
        }
        for (int i = 0; i < n; ++i) {
            if (loud[std::size_t(i)])
                closeRun(at + i);
            else if (runStart < 0)
                runStart = at + i;
        }
    }
    // A run still open at the end is measured up to the range's end.
    closeRun(range.end);
    return runs;
}

DocumentState deleteSilence(const DocumentState& state, const EditOps::Progress& progress)
{
    const std::vector<FrameRange> runs = silentRuns(state, progress);
    DocumentState next = state;
    std::int64_t removed = 0;
    // From the last run back, so earlier positions stay valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        next = EditOps::replaced(next, run->start, run->end, {}, {next.selStart, next.selEnd});
        removed += run->length();
    }
    const FrameRange range = state.target();
    next.selStart = state.selStart;
    // With a selection, its end shrinks by what was cut: a range of 0–10000 that lost 3000 frames
    // ends at 7000.
    next.selEnd = state.hasSelection() ? range.end - removed : state.selStart;
    next.clampSelection();
    // The scan reports only up to the start of its last chunk, so 100 is sent here.
    if (progress && !progress(100))
        throw EditOps::Cancelled();
    return next;
}

} // namespace audioeditor::effects::Silence
