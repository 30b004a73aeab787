#pragma once

// SampleBlock: up to 65,536 frames of one channel that never change once made. Samples from a
// 16-bit source are kept as int16, everything else (and every computed result) as 32-bit
// float; reads always give float (int16 / 32768). The samples live in the block's slot of its
// BlockStore (and, while recently used, in the store's cache); the summaries live in the block,
// always in memory: minimum, maximum and RMS per 256 frames (the last group may be shorter),
// and the same three over the whole block, so a view draws any zoom without reading samples.
//
//   BlockPtr b = SampleBlock::fromInt16(store, interleaved, frames, /*stride*/ 2);
//   b->read(0, b->frames(), out);                  // float
//   BlockPtr left = b->slice(0, 1000);             // a new block, same storage type
//
// Making a block writes it to the store at once and throws BlockStoreError when the scratch
// file cannot take it; reads throw BlockStoreError when it cannot be read back. Dropping the
// last reference frees the slot. Any thread may make, read or drop blocks.

#include "audioeditor/document/BlockStore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace audioeditor {

enum class SampleFormat : std::uint8_t { Int16, Float32 };

struct Summary {
    float min = 0;
    float max = 0;
    float rms = 0;
};

class SampleBlock;
using BlockPtr = std::shared_ptr<const SampleBlock>;

class SampleBlock {
public:
    static constexpr int kMaxFrames = 65536;
    static constexpr int kMergeBelow = 32768;
    static constexpr int kSummaryFrames = 256;

    // `frames` (1 … kMaxFrames) samples taken every `stride` values from `source`.
    static BlockPtr fromInt16(const std::shared_ptr<BlockStore>& store, const std::int16_t* source, int frames,
                              int stride = 1);
    static BlockPtr fromFloat(const std::shared_ptr<BlockStore>& store, const float* source, int frames,
                              int stride = 1);
    // `frames` contiguous samples written to the scratch file only, not kept in the store's
    // cache: for filling a document from a file, whose blocks are drawn from their summaries
    // and read back only when played or edited.
    static BlockPtr storedInt16(const std::shared_ptr<BlockStore>& store, const std::int16_t* source, int frames);
    static BlockPtr storedFloat(const std::shared_ptr<BlockStore>& store, const float* source, int frames);
    // `frames` frames of silence, int16.
    static BlockPtr silence(const std::shared_ptr<BlockStore>& store, int frames);

    ~SampleBlock();
    SampleBlock(const SampleBlock&) = delete;
    SampleBlock& operator=(const SampleBlock&) = delete;

    int frames() const { return m_frames; }
    SampleFormat format() const { return m_format; }
    const std::shared_ptr<BlockStore>& store() const { return m_store; }
    std::int64_t storageBytes() const { return std::int64_t(m_frames) * bytesPerSample(); }
    // Bytes of scratch space the block holds: its whole slot.
    std::int64_t slotBytes() const { return std::int64_t(m_slot.units) * BlockStore::kUnitBytes; }
    // Where the samples lie in the scratch file: the first unit of the slot (the journal).
    std::uint32_t slotUnit() const { return m_slot.unit; }

    // `count` samples from `offset` as float; the range must lie inside the block.
    void read(int offset, int count, float* out) const;
    // The same for an Int16 block, in its own type (std::logic_error for a float block).
    void readInt16(int offset, int count, std::int16_t* out) const;
    // The same range in the block's own type, as a new block of `store` (this block's by
    // default, so a copy into another document's store is the same call).
    BlockPtr slice(int offset, int count, const std::shared_ptr<BlockStore>& store = nullptr) const;
    // The block back to front, same type.
    BlockPtr reversed() const;

    const std::vector<Summary>& summaries() const { return m_summaries; }
    const Summary& summary() const { return m_summary; }

private:
    SampleBlock(std::shared_ptr<BlockStore> store, SampleFormat format, int frames);
    static BlockPtr make(const std::shared_ptr<BlockStore>& store, SampleFormat format,
                         std::shared_ptr<std::vector<char>> bytes, int frames);
    // `cached` null: the samples go to the scratch file only.
    static BlockPtr make(const std::shared_ptr<BlockStore>& store, SampleFormat format, const void* samples,
                         int frames, BlockStore::Bytes cached);
    int bytesPerSample() const { return m_format == SampleFormat::Int16 ? 2 : 4; }
    BlockStore::Bytes bytes() const;

    std::shared_ptr<BlockStore> m_store;
    SampleFormat m_format;
    int m_frames;
    std::uint64_t m_id = 0;
    BlockStore::Slot m_slot;
    std::vector<Summary> m_summaries;
    Summary m_summary;
};

} // namespace audioeditor
