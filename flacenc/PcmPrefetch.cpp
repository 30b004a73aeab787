// Design note
// - Two threads: the reading thread this object starts, and the taker (the encoder's thread).
//   The blocks form a ring; block i lives in slot i % depth. The reading thread writes a slot
//   only while it is free (fewer than `depth` blocks read and not yet given back), the taker
//   reads it only once it is produced, so a block's samples are never touched by both at once;
//   the counters under m_lock order each hand-over.
// - The taker gives a block back at its next call of next(). The reading thread, when the ring
//   is full, sleeps until half of it is free again, so the threads meet every depth/2 blocks
//   (a wake-up costs a system call and a switch; a track has thousands of blocks). The taker
//   is woken only when it is actually waiting.
// - The reading ends after the block that says the end or the failure. The destructor sets the
//   stop, which ends the reading thread at its next wait (a read under way finishes first),
//   and joins it.

#include "flacenc/PcmPrefetch.h"

#include "decoders/AudioReader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>

namespace flacenc {

namespace {

// `frames` interleaved frames of `channels` samples into one run per channel, channel c's
// from out + c x stride on.
void deinterleave(const std::int16_t* in, std::size_t frames, unsigned channels, std::int32_t* out, std::size_t stride)
{
    if (channels == 2) { // a CD's
        std::int32_t* left = out;
        std::int32_t* right = out + stride;
        std::size_t i = 0;
#ifdef __SSE2__
        // Four frames at a time: widened with their signs, then the lefts and the rights apart.
        for (; i + 4 <= frames; i += 4) {
            const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
            const __m128 first = _mm_castsi128_ps(_mm_srai_epi32(_mm_unpacklo_epi16(pairs, pairs), 16));
            const __m128 second = _mm_castsi128_ps(_mm_srai_epi32(_mm_unpackhi_epi16(pairs, pairs), 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(left + i),
                             _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(right + i),
                             _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))));
        }
#endif
        for (; i < frames; ++i) {
            left[i] = in[2 * i];
            right[i] = in[2 * i + 1];
        }
        return;
    }
    for (unsigned c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            out[c * stride + i] = in[i * channels + c];
}

} // namespace

PcmPrefetch::PcmPrefetch(decoders::AudioReader& reader, unsigned channels, std::int64_t blockFrames, std::size_t depth)
    : m_reader(reader)
    , m_channels(channels)
    , m_blockFrames(blockFrames)
    , m_ring(std::max<std::size_t>(depth, 2))
{
    for (Block& block : m_ring) {
        block.interleaved.resize(std::size_t(blockFrames) * channels);
        block.planar.resize(std::size_t(blockFrames) * channels);
    }
    m_thread = std::thread([this] { run(); });
}

PcmPrefetch::~PcmPrefetch()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_taken.notify_all();
    m_thread.join();
}

const PcmPrefetch::Block* PcmPrefetch::next()
{
    std::unique_lock guard(m_lock);
    if (m_holding) {
        ++m_consumed;
        m_holding = false;
        // The reading thread sleeps until half the ring is free.
        if (m_readerWaiting && m_produced - m_consumed <= m_ring.size() / 2) {
            m_readerWaiting = false; // one wake-up: the room only grows until it reads
            m_taken.notify_all();
        }
    }
    if (m_produced == m_consumed) {
        m_takerWaiting = true;
        m_read.wait(guard, [&] { return m_produced > m_consumed; });
    }
    m_holding = true;
    return &m_ring[m_consumed % m_ring.size()];
}

void PcmPrefetch::run()
{
    const std::size_t depth = m_ring.size();
    std::unique_lock guard(m_lock);
    for (;;) {
        if (m_produced - m_consumed == depth) {
            m_readerWaiting = true;
            m_taken.wait(guard, [&] { return m_stop || m_produced - m_consumed <= depth / 2; });
        }
        if (m_stop)
            return;
        Block& block = m_ring[m_produced % depth];
        guard.unlock();
        const std::int64_t got = m_reader.read(block.interleaved.data(), m_blockFrames);
        if (got > 0)
            deinterleave(block.interleaved.data(), std::size_t(got), m_channels, block.planar.data(),
                         std::size_t(m_blockFrames));
        guard.lock();
        block.frames = got > 0 ? got : got < 0 ? -1 : 0;
        ++m_produced;
        if (m_takerWaiting) {
            m_takerWaiting = false; // one wake-up: what it waits for stays true
            m_read.notify_all();
        }
        if (got <= 0)
            return;
    }
}

} // namespace flacenc
