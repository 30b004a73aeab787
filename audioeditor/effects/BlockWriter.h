#pragma once

// BlockWriter: collects computed samples of one channel into full-sized float blocks of a
// store, so results of any length become a Sequence with as few blocks as possible.
//
//   BlockWriter out(state.store);
//   out.write(samples, n);       // any number of times
//   Sequence part = out.finish();
//
// Throws BlockStoreError when the scratch file cannot take a block. One thread at a time.

#include "audioeditor/document/Sequence.h"

#include <memory>
#include <vector>

namespace audioeditor::effects {

class BlockWriter {
public:
    explicit BlockWriter(std::shared_ptr<BlockStore> store);
    void write(const float* samples, std::int64_t count);
    void writeSilence(std::int64_t count);
    std::int64_t written() const { return m_out.length() + std::int64_t(m_buffer.size()); }
    Sequence finish();

private:
    void flush();

    std::shared_ptr<BlockStore> m_store;
    std::vector<float> m_buffer;
    Sequence m_out;
};

} // namespace audioeditor::effects
