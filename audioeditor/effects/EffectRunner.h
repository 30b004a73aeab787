#pragma once

// EffectRunner: applies a sample effect (one ChannelProcessor per channel) to the target range
// of a state (the selection, or the whole document when nothing is selected) and returns the
// next state; the input is never changed.
//
//   DocumentState next = EffectRunner::run(state, Gain::amplify(150), progress);
//
// - Channels are processed at the same time, each on its own thread, block by block (65,536
//   frames); the calling thread reports progress (0 … 100) about every 20 ms and, when the
//   Progress answers false, stops the workers after their current block and throws
//   EditOps::Cancelled. Nothing is committed then: the caller still holds the old state.
// - Results are float blocks. The selection stays as it was; a processor's tail is added to the
//   audio after the range and lengthens the document when it runs past the end (markers after
//   the range keep their places).
// - Errors: BlockStoreError (scratch file), EditOps::Cancelled; a worker's error is rethrown
//   on the calling thread after every worker has ended.
//
// Design note (threads): each worker owns its channel's processor, input buffer and output
// sequence; the state and its blocks are only read (blocks are immutable, the store locks
// itself). What the workers share is a stop flag and a frame counter (atomics) and the count of
// running workers with the first error (under a mutex, with a condition variable that wakes the
// calling thread when a worker ends). The calling thread joins every worker before it reads
// their results or throws, so nothing outlives the call. Workers flush denormals to zero: a
// decaying tail would otherwise slow the FPU a hundredfold with no audible effect.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/effects/ChannelProcessor.h"
#include "audioeditor/effects/EditOps.h"

#include <atomic>

namespace audioeditor::effects::EffectRunner {

DocumentState run(const DocumentState& state, const ProcessorFactory& factory, const EditOps::Progress& progress);

// Runs `work(channel)` for every channel at once, reporting `done() * 100 / total` to
// `progress` from the calling thread; `stop` turns true when the Progress asks to stop, and the
// workers should return soon after. Throws Cancelled or the first worker's error.
void inParallel(int channels, const std::function<void(int channel, const std::atomic<bool>& stop,
                                                       std::atomic<std::int64_t>& done)>& work,
                std::int64_t total, const EditOps::Progress& progress);

} // namespace audioeditor::effects::EffectRunner
