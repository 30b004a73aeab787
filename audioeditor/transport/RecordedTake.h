#pragma once

// RecordedTake: recorded sound turned into document blocks as it arrives, so a take of any
// length holds at most one block per channel in memory; the rest lies in the document's
// scratch file like every other block. 16-bit blocks, one Sequence per channel.
//
//   RecordedTake take(store, 2);
//   take.append(samples);            // interleaved float, exact 16-bit values
//   take.finish();                   // the partial last block too
//   std::vector<Sequence> channels = take.channels();
//
// - append() and finish() throw BlockStoreError when the scratch file cannot take a block;
//   what was stored before stays in channels(), so a full disk keeps the take up to there.
// - A value of the owner thread; the blocks it makes may go anywhere.

#include "audioeditor/document/Sequence.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace audioeditor {

class RecordedTake {
public:
    RecordedTake(std::shared_ptr<BlockStore> store, int channels);

    void append(const std::vector<float>& interleaved);
    void finish();

    // Frames stored in blocks plus those still waiting for a whole block.
    std::int64_t frames() const;
    // Frames stored in blocks: channels() holds them; the rest waits for a whole block.
    std::int64_t storedFrames() const { return m_channels.empty() ? 0 : m_channels.front().length(); }
    const std::vector<Sequence>& channels() const { return m_channels; }
    // For a live view: the lowest and highest sample of `channel` over the waiting frames
    // [from, to) (counted from the first waiting frame), folded into `low` and `high`.
    void waitingExtremes(int channel, std::int64_t from, std::int64_t to, float& low, float& high) const;

private:
    void storePending(int frames);

    std::shared_ptr<BlockStore> m_store;
    int m_channelCount;
    std::vector<std::int16_t> m_pending; // interleaved, less than a block per channel
    std::vector<Sequence> m_channels;
};

} // namespace audioeditor
