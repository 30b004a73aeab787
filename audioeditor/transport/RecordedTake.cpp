/*
 * Turns an interleaved float recording into 16-bit document blocks. append() converts each value
 * into m_pending. Each time a whole block per channel has gathered, storePending() splits it into
 * one block per channel and appends those to the channel Sequences. finish() stores the partial
 * remainder.
 */
#include "audioeditor/transport/RecordedTake.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

RecordedTake::RecordedTake(std::shared_ptr<BlockStore> store, int channels)
    : m_store(std::move(store))
    , m_channelCount(channels)
    , m_channels(std::size_t(channels))
{
    m_pending.reserve(std::size_t(SampleBlock::kMaxFrames) * std::size_t(channels));
}

void RecordedTake::append(const std::vector<float>& interleaved)
{
    const std::size_t blockSamples = std::size_t(SampleBlock::kMaxFrames) * std::size_t(m_channelCount);
    for (float v : interleaved) {
        // Conversion rounds: 0.5 gives 16384, and 1.0 gives 32768, which is clamped to 32767.
        m_pending.push_back(std::int16_t(std::clamp(std::lrint(v * 32768.0F), -32768L, 32767L)));
        if (m_pending.size() == blockSamples)
            storePending(SampleBlock::kMaxFrames);
    }
}

void RecordedTake::finish()
{
    // Integer division drops an incomplete last frame, which clear() then discards.
    const int frames = int(m_pending.size()) / m_channelCount;
    if (frames > 0)
        storePending(frames);
    m_pending.clear();
}

std::int64_t RecordedTake::frames() const
{
    return storedFrames() + std::int64_t(m_pending.size()) / m_channelCount;
}

void RecordedTake::waitingExtremes(int channel, std::int64_t from, std::int64_t to, float& low, float& high) const
{
    const std::int64_t waiting = std::int64_t(m_pending.size()) / m_channelCount;
    // Clamped to the waiting frames: with 100 waiting, [-5, 200) becomes [0, 100). An empty range
    // leaves low and high untouched.
    from = std::clamp<std::int64_t>(from, 0, waiting);
    to = std::clamp<std::int64_t>(to, from, waiting);
    std::int16_t lo = 32767, hi = -32768;
    for (std::int64_t f = from; f < to; ++f) {
        const std::int16_t v = m_pending[std::size_t(f * m_channelCount + channel)];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (from < to) {
        low = std::min(low, float(lo) / 32768.0F);
        high = std::max(high, float(hi) / 32768.0F);
    }
}

void RecordedTake::storePending(int frames)
{
    // Every channel's block is made before any is appended, so the channels stay one length
    // even when the scratch file refuses a block halfway.
    std::vector<BlockPtr> blocks;
    for (int c = 0; c < m_channelCount; ++c)
        blocks.push_back(SampleBlock::fromInt16(m_store, m_pending.data() + c, frames, m_channelCount));
    for (int c = 0; c < m_channelCount; ++c)
        m_channels[std::size_t(c)].append(blocks[std::size_t(c)]);
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(frames) * m_channelCount);
}

} // namespace audioeditor
