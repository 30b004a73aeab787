#include "audioeditor/effects/TimeStretch.h"

#include "audioeditor/effects/BlockWriter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

namespace audioeditor::effects::TimeStretch {

namespace {

constexpr int kChunk = 16384;

void report(const EditOps::Progress& progress, std::int64_t done, std::int64_t total)
{
    if (progress && !progress(total > 0 ? int(std::min<std::int64_t>(done * 100 / total, 100)) : 100))
        throw EditOps::Cancelled();
}

} // namespace

DocumentState stretch(const DocumentState& state, double percent, const EditOps::Progress& progress)
{
    if (!(percent >= 10 && percent <= 1000))
        throw EditOps::EditError("The stretch must lie between 10 and 1,000 %.");
    const FrameRange range = state.target();
    const int channels = state.channelCount();
    if (range.length() <= 0 || channels == 0)
        return state;
    const std::int64_t wanted = std::llround(double(range.length()) * percent / 100);

    soundtouch::SoundTouch stretcher;
    stretcher.setSampleRate(unsigned(state.sampleRate));
    stretcher.setChannels(unsigned(channels));
    stretcher.setTempo(100.0 / percent);
    // The rate stays 1 (only the tempo changes), so the transposer's anti-alias filter would
    // only spend time: nothing is resampled that could alias.
    stretcher.setSetting(SETTING_USE_AA_FILTER, 0);

    // Writing blocks (summaries, scratch file) runs beside the stretcher: one batch at a time
    // on its own thread, the next batch collected meanwhile.
    std::vector<BlockWriter> out;
    for (int c = 0; c < channels; ++c)
        out.emplace_back(state.store);
    std::vector<std::vector<float>> pending(static_cast<std::size_t>(channels));
    std::future<void> writing;
    const auto handOver = [&] {
        if (writing.valid())
            writing.get(); // rethrows a scratch file's failure
        writing = std::async(std::launch::async, [&out, batch = std::move(pending)] {
            for (std::size_t c = 0; c < batch.size(); ++c)
                out[c].write(batch[c].data(), std::int64_t(batch[c].size()));
        });
        pending.assign(static_cast<std::size_t>(channels), {});
        for (std::vector<float>& p : pending)
            p.reserve(2 * SampleBlock::kMaxFrames);
    };

    std::vector<float> plane(kChunk), interleaved(std::size_t(kChunk) * std::size_t(channels));
    std::vector<float> received(std::size_t(kChunk) * std::size_t(channels));
    std::int64_t produced = 0;
    const auto drain = [&] {
        for (;;) {
            const int got = int(stretcher.receiveSamples(received.data(), kChunk));
            if (got == 0)
                break;
            const int keep = int(std::clamp<std::int64_t>(wanted - produced, 0, got));
            for (int c = 0; c < channels; ++c) {
                std::vector<float>& to = pending[std::size_t(c)];
                for (int i = 0; i < keep; ++i)
                    to.push_back(received[std::size_t(i * channels + c)]);
            }
            produced += keep;
            if (pending.front().size() >= std::size_t(SampleBlock::kMaxFrames))
                handOver();
        }
    };

    try {
        for (std::int64_t at = 0; at < range.length(); at += kChunk) {
            report(progress, at, range.length());
            const int n = int(std::min<std::int64_t>(kChunk, range.length() - at));
            for (int c = 0; c < channels; ++c) {
                state.channels[std::size_t(c)].read(range.start + at, n, plane.data());
                for (int i = 0; i < n; ++i)
                    interleaved[std::size_t(i * channels + c)] = plane[std::size_t(i)];
            }
            stretcher.putSamples(interleaved.data(), unsigned(n));
            drain();
        }
        stretcher.flush();
        drain();
        handOver();
        writing.get();
    } catch (...) {
        if (writing.valid())
            writing.wait(); // it uses `out`: never leave it running
        throw;
    }
    // flush() pads with silence to its own frame size; the result is trimmed (in drain) or,
    // should the stretcher give back less, completed to the exact length.
    std::vector<Sequence> parts;
    for (BlockWriter& w : out) {
        w.writeSilence(wanted - w.written());
        parts.push_back(w.finish());
    }
    report(progress, range.length(), range.length());
    const FrameRange selection = state.hasSelection() ? FrameRange{range.start, range.start + wanted}
                                                     : FrameRange{state.selStart, state.selStart};
    return EditOps::replaced(state, range.start, range.end, parts, selection);
}

} // namespace audioeditor::effects::TimeStretch
