#pragma once

// Sequence: the samples of one channel as a list of shared, immutable blocks. Copying a
// Sequence copies the list, never samples; an edit makes a new list that shares every block it
// does not cut through. That is what makes an edit, its undo and its redo cost the same on an
// hour as on a minute.
//
//   Sequence part = channel.copy(start, count);   // shares inner blocks, slices the two edges
//   channel.splice(at, removed, part);            // replace [at, at+removed) by `part`
//   channel.read(start, count, out);              // float
//
// - splice() keeps every block it does not cut through. At each seam, a piece shorter than
//   32,768 frames is merged with its shorter neighbour (two that would exceed 65,536 frames are
//   shared out evenly instead), and each new block is written once: blocks stay between 32,768
//   and 65,536 frames, the list short, and the scratch an edit writes is at most a few blocks,
//   whatever the document's length.
// - All blocks of a sequence belong to one store; a sequence from another store is copied in
//   (adoptedBy()).
// - Failure: ranges outside the sequence throw std::out_of_range; a scratch file that cannot
//   be written or read throws BlockStoreError. In both cases the sequence is unchanged.
// - A Sequence is a plain value: any thread may use its own copy; sharing one object between
//   threads needs the usual outside care (blocks themselves are safe to share).

#include "audioeditor/document/SampleBlock.h"

#include <cstdint>
#include <vector>

namespace audioeditor {

class Sequence {
public:
    Sequence() = default;

    std::int64_t length() const { return m_starts.empty() ? 0 : m_starts.back(); }
    const std::vector<BlockPtr>& blocks() const { return m_blocks; }
    // Bytes of scratch slots its blocks hold (shared blocks counted in full).
    std::int64_t slotBytes() const;

    // Appends a whole block (a builder filling a new sequence). The block must belong to the
    // sequence's store.
    void append(BlockPtr block);

    void read(std::int64_t start, std::int64_t count, float* out) const;
    Sequence copy(std::int64_t start, std::int64_t count) const;
    void splice(std::int64_t start, std::int64_t count, const Sequence& insert);
    void erase(std::int64_t start, std::int64_t count) { splice(start, count, Sequence()); }
    void insert(std::int64_t at, const Sequence& part) { splice(at, 0, part); }

    // The same samples in `store`: this very list when it already lives there, else copies.
    Sequence adoptedBy(const std::shared_ptr<BlockStore>& store) const;

    // The block holding frame `at` (0 ≤ at < length()) and the frame where it starts.
    std::size_t blockAt(std::int64_t at) const;
    std::int64_t blockStart(std::size_t index) const { return index == 0 ? 0 : m_starts[index - 1]; }

private:
    void rebuildStarts(std::size_t from);
    void checkRange(std::int64_t start, std::int64_t count) const;

    std::vector<BlockPtr> m_blocks;
    std::vector<std::int64_t> m_starts; // m_starts[i]: the frame just past block i
};

} // namespace audioeditor
