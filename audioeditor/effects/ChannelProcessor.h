#pragma once

// ChannelProcessor: one channel's running state of a sample effect (a filter's memory, a delay
// line, a modulation phase). EffectRunner makes one per channel, feeds it the target range in
// order, block after block, and stores what comes out as float blocks.
//
//   auto make = Gain::amplify(150);           // a ProcessorFactory
//   auto p = make(channel, sampleRate, frames);
//   p->process(samples, count);                // in place, any number of times
//
// - process() works in place on 32-bit float samples, without clipping: values above full
//   scale stay until a save to an integer format fits them.
// - latencyFrames(): output lags input by this many frames (a block-based filter). The runner
//   feeds that many zeros after the range and drops the first outputs, so results line up.
// - tailFrames(): how long the effect keeps sounding once its input has ended (echoes, the
//   reverb's decay). The runner goes on feeding zeros for that long and adds the result to the
//   audio after the range, so the tail rings out instead of being cut.
// One object per channel and thread; factories are called on one thread.

#include <cstdint>
#include <functional>
#include <memory>

namespace audioeditor::effects {

class ChannelProcessor {
public:
    virtual ~ChannelProcessor() = default;
    virtual void process(float* samples, int frames) = 0;
    virtual std::int64_t latencyFrames() const { return 0; }
    virtual std::int64_t tailFrames() const { return 0; }
};

// Makes the processor of `channel` for a range of `frames` frames at `sampleRate`.
using ProcessorFactory =
    std::function<std::unique_ptr<ChannelProcessor>(int channel, int sampleRate, std::int64_t frames)>;

} // namespace audioeditor::effects
