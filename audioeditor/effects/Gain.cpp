/*
 * Implements the scaling effects as ChannelProcessors: Scale multiplies by a fixed factor, and
 * Ramp by a gain that moves linearly across the range. amplify and invert share the scaled
 * factory. fade builds a Ramp sized to the range length the runner passes in. normalize first
 * measures each channel's peak with peak, turns the peaks into gains, then runs Scale through
 * EffectRunner.
 */
#include "audioeditor/effects/Gain.h"

#include "audioeditor/effects/EffectRunner.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace audioeditor::effects::Gain {

namespace {

class Scale final : public ChannelProcessor {
public:
    explicit Scale(float factor) : m_factor(factor) {}
    void process(float* samples, int frames) override
    {
        const float k = m_factor;
        for (int i = 0; i < frames; ++i)
            samples[i] *= k;
    }

private:
    float m_factor;
};

class Ramp final : public ChannelProcessor {
public:
    Ramp(double from, double to, std::int64_t frames)
        : m_from(from), m_step(frames > 1 ? (to - from) / double(frames - 1) : 0.0), m_frames(frames)
    {
    }
    void process(float* samples, int frames) override
    {
        // The gain is computed from the frame's index, not summed, so the last frame gets the
        // end level exactly; past the range (latency or tail feeding) there is nothing to do.
        const int n = int(std::clamp<std::int64_t>(m_frames - m_at, 0, frames));
        const double base = m_from + m_step * double(m_at);
        for (int i = 0; i < n; ++i)
            samples[i] *= float(base + m_step * double(i));
        // Advances by the whole call, so frames fed past the range keep m_at beyond m_frames and n
        // stays 0.
        m_at += frames;
    }

private:
    double m_from;
    double m_step;
    std::int64_t m_frames;
    std::int64_t m_at = 0;
};

ProcessorFactory scaled(double factor)
{
    return [factor](int, int, std::int64_t) { return std::make_unique<Scale>(float(factor)); };
}

} // namespace

ProcessorFactory amplify(double percent)
{
    return scaled(percent / 100.0);
}

ProcessorFactory fade(double fromPercent, double toPercent)
{
    return [fromPercent, toPercent](int, int, std::int64_t frames) {
        return std::make_unique<Ramp>(fromPercent / 100.0, toPercent / 100.0, frames);
    };
}

ProcessorFactory invert()
{
    return scaled(-1.0);
}

float peak(const Sequence& channel, std::int64_t start, std::int64_t count)
{
    float result = 0;
    std::vector<float> samples;
    const std::int64_t end = start + count;
    if (count <= 0)
        return 0;
    // Walks the blocks starting from the one blockAt gives for `start`, and stops at the first
    // block that begins at or after `end`.
    for (std::size_t b = channel.blockAt(start); b < channel.blocks().size(); ++b) {
        const std::int64_t from = channel.blockStart(b);
        const SampleBlock& block = *channel.blocks()[b];
        const std::int64_t to = from + block.frames();
        if (from >= end)
            break;
        if (from >= start && to <= end) {
            // A block lying wholly inside the range is answered from its summary without reading
            // samples. Taking the absolute value of both min and max covers negative peaks.
            result = std::max({result, std::fabs(block.summary().min), std::fabs(block.summary().max)});
            continue;
        }
        // Partial blocks at either edge read only their overlapping frames.
        const std::int64_t a = std::max(from, start), z = std::min(to, end);
        samples.resize(std::size_t(z - a));
        block.read(int(a - from), int(z - a), samples.data());
        for (float s : samples)
            result = std::max(result, std::fabs(s));
    }
    return result;
}

DocumentState normalize(const DocumentState& state, double levelPercent, bool together,
                        const EditOps::Progress& progress)
{
    const FrameRange range = state.target();
    std::vector<double> gains;
    double loudest = 0;
    for (const Sequence& channel : state.channels) {
        const double p = peak(channel, range.start, range.length());
        // A silent channel (peak 0) keeps gain 1 rather than dividing by zero.
        gains.push_back(p > 0 ? levelPercent / 100.0 / p : 1.0);
        loudest = std::max(loudest, p);
    }
    // Example at level 100: peaks of 0.5 and 0.25 give gains 2 and 4 separately, or 2 for both
    // together.
    if (together)
        std::fill(gains.begin(), gains.end(), loudest > 0 ? levelPercent / 100.0 / loudest : 1.0);
    return EffectRunner::run(
        state, [gains](int channel, int, std::int64_t) { return std::make_unique<Scale>(float(gains[std::size_t(channel)])); },
        progress);
}

} // namespace audioeditor::effects::Gain
