/*
 * Runs one ChannelProcessor per channel over a state's target range on worker threads and splices
 * the results into a new state. run builds the processors and works out how many frames to feed:
 * the range plus the largest latency and tail. It then hands a per-channel loop to inParallel.
 * Each loop reads the range, pads it with zeros, processes it and passes the output to an
 * OutputSink, which drops the latency and mixes the tail over the audio after the range.
 * inParallel owns the threads, the progress reports and cancellation, and rethrows failures only
 * after every worker has joined.
 */
#include "audioeditor/effects/EffectRunner.h"

#include "audioeditor/effects/BlockWriter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace audioeditor::effects::EffectRunner {

namespace {

constexpr int kChunk = SampleBlock::kMaxFrames;

// Collects a processor's output into float blocks, dropping its latency first and adding the
// original audio under the tail part.
class OutputSink {
public:
    OutputSink(const DocumentState& state, const Sequence& channel, std::int64_t rangeEnd, std::int64_t rangeLength,
               std::int64_t skip)
        : m_writer(state.store), m_channel(channel), m_rangeEnd(rangeEnd), m_rangeLength(rangeLength), m_skip(skip)
    {
    }

    // Takes `frames` outputs (and may change them: the tail gets the audio under it added).
    void take(float* samples, int frames)
    {
        // Latency is dropped before anything is written, so written() counts from the output
        // aligned with the range's first frame. A call made only of latency writes zero frames.
        if (m_skip > 0) {
            const int dropped = int(std::min<std::int64_t>(m_skip, frames));
            m_skip -= dropped;
            samples += dropped;
            frames -= dropped;
        }
        // Past the range the output is the tail: it sounds over the audio that follows.
        const std::int64_t start = m_writer.written();
        // Example: range length 1000, 300 frames after the range, start 900, 500 frames. overFrom
        // is 1000 and overTo is min(1400, 1300) = 1300, so 300 frames from rangeEnd are added at
        // samples + 100. Frames past 1300 lie beyond the document and get nothing added.
        const std::int64_t overFrom = std::max(start, m_rangeLength);
        const std::int64_t overTo = std::min(start + frames, m_rangeLength + (m_channel.length() - m_rangeEnd));
        if (overTo > overFrom) {
            m_under.resize(std::size_t(overTo - overFrom));
            m_channel.read(m_rangeEnd + (overFrom - m_rangeLength), overTo - overFrom, m_under.data());
            float* out = samples + (overFrom - start);
            for (std::size_t i = 0; i < m_under.size(); ++i)
                out[i] += m_under[i];
        }
        m_writer.write(samples, frames);
    }

    Sequence finish() { return m_writer.finish(); }

private:
    BlockWriter m_writer;
    // A reference, so the sink must not outlive the state whose channel it reads.
    const Sequence& m_channel;
    std::int64_t m_rangeEnd;
    std::int64_t m_rangeLength;
    std::int64_t m_skip;
    // Scratch space for the audio under the tail, reused across calls.
    std::vector<float> m_under;
};

} // namespace

void inParallel(int channels,
                const std::function<void(int, const std::atomic<bool>&, std::atomic<std::int64_t>&)>& work,
                std::int64_t total, const EditOps::Progress& progress)
{
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> done{0};
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by `lock`, as is `failure`. Workers notify `ended` under the same lock.
    int running = channels;
    std::exception_ptr failure;

    std::vector<std::thread> workers;
    workers.reserve(std::size_t(channels));
    for (int c = 0; c < channels; ++c) {
        workers.emplace_back([&, c] {
#if defined(__SSE__)
            // Decaying tails (reverb, echoes) reach denormal numbers, which the FPU handles a
            // hundred times slower; they are far below anything audible, so flush them to zero.
            _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
            std::exception_ptr error;
            try {
                work(c, stop, done);
            } catch (...) {
                error = std::current_exception();
                // Setting stop ends the other workers' loops early. Their partial results are
                // never used, because inParallel then always throws.
                stop = true; // one failed channel fails the whole effect
            }
            std::lock_guard guard(lock);
            if (error && !failure)
                failure = error;
            --running;
            ended.notify_all();
        });
    }

    bool cancelled = false;
    {
        std::unique_lock guard(lock);
        while (running > 0) {
            // The 20 ms timeout wakes the loop for progress reports even when no worker ends.
            ended.wait_for(guard, std::chrono::milliseconds(20));
            if (cancelled || !progress)
                continue;
            const std::int64_t now = done.load();
            // The lock is released during the callback so that finishing workers can still take it
            // and decrement `running`.
            guard.unlock();
            // Capped at 99 while workers run; 100 is sent only after all of them have joined. With
            // a total of 0 it reports 0.
            const bool goOn = progress(total > 0 ? int(std::min<std::int64_t>(now * 100 / total, 99)) : 0);
            guard.lock();
            if (!goOn) {
                cancelled = true;
                stop = true;
            }
        }
    }
    for (std::thread& t : workers)
        t.join();
    // Cancellation takes precedence over a worker's error when both happen.
    if (cancelled)
        throw EditOps::Cancelled();
    if (failure)
        std::rethrow_exception(failure);
    if (progress && !progress(100))
        throw EditOps::Cancelled();
}

DocumentState run(const DocumentState& state, const ProcessorFactory& factory, const EditOps::Progress& progress)
{
    const FrameRange range = state.target();
    const int channels = state.channelCount();
    if (range.length() <= 0 || channels == 0)
        return state;

    std::vector<std::unique_ptr<ChannelProcessor>> processors;
    std::int64_t latency = 0, tail = 0;
    for (int c = 0; c < channels; ++c) {
        // Each processor is given its channel, the sample rate and the range length; Ramp uses the
        // length to place its end level on the last frame.
        processors.push_back(factory(c, state.sampleRate, range.length()));
        latency = std::max(latency, processors.back()->latencyFrames());
        tail = std::max(tail, processors.back()->tailFrames());
    }

    std::vector<Sequence> results(static_cast<std::size_t>(channels));
    // The extra latency + tail frames of zeros flush out whatever the processors still hold. After
    // the sink drops `latency` frames, each result is range length + tail frames long.
    const std::int64_t fed = range.length() + latency + tail;
    inParallel(
        channels,
        [&](int c, const std::atomic<bool>& stop, std::atomic<std::int64_t>& done) {
            const Sequence& channel = state.channels[std::size_t(c)];
            ChannelProcessor& processor = *processors[std::size_t(c)];
            OutputSink sink(state, channel, range.end, range.length(), latency);
            std::vector<float> buffer(kChunk);
            for (std::int64_t at = 0; at < fed && !stop; at += kChunk) {
                const int n = int(std::min<std::int64_t>(kChunk, fed - at));
                // real counts this chunk's frames that lie inside the range, and the rest of the
                // chunk is zero-filled. Once `at` passes the range length, real is 0 and the whole
                // chunk is silence.
                const int real = int(std::clamp<std::int64_t>(range.length() - at, 0, n));
                if (real > 0)
                    channel.read(range.start + at, real, buffer.data());
                std::fill(buffer.begin() + real, buffer.begin() + n, 0.0f);
                processor.process(buffer.data(), n);
                sink.take(buffer.data(), n);
                done += n;
            }
            // A stopped worker leaves its slot empty. inParallel always throws in that case, so
            // `replaced` never sees the empty slot.
            if (!stop)
                results[std::size_t(c)] = sink.finish();
        },
        fed * channels, progress);

    // The tail covers the audio after the range as far as it goes, and lengthens the document
    // when it reaches past the end.
    const std::int64_t covered = std::min(tail, state.length() - range.end);
    return EditOps::replaced(state, range.start, range.end + covered, results, {state.selStart, state.selEnd});
}

} // namespace audioeditor::effects::EffectRunner
