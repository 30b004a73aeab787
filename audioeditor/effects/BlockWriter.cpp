/*
 * Gathers floats into a buffer of at most kMaxFrames. Each time the buffer fills, it is written as
 * one float block appended to m_out. finish() writes the remainder as a last, shorter block and
 * hands out the sequence.
 */
#include "audioeditor/effects/BlockWriter.h"

#include <algorithm>

namespace audioeditor::effects {

BlockWriter::BlockWriter(std::shared_ptr<BlockStore> store) : m_store(std::move(store))
{
    m_buffer.reserve(SampleBlock::kMaxFrames);
}

void BlockWriter::write(const float* samples, std::int64_t count)
{
    while (count > 0) {
        // n is capped by the room left in the buffer, so the buffer never grows past one block.
        const std::int64_t n = std::min<std::int64_t>(count, SampleBlock::kMaxFrames - std::int64_t(m_buffer.size()));
        m_buffer.insert(m_buffer.end(), samples, samples + n);
        samples += n;
        count -= n;
        if (m_buffer.size() == std::size_t(SampleBlock::kMaxFrames))
            flush();
    }
}

void BlockWriter::writeSilence(std::int64_t count)
{
    // One zero buffer of at most a block is reused. A count of zero makes it empty, and the loop
    // never runs.
    const std::vector<float> zeros(std::size_t(std::min<std::int64_t>(count, SampleBlock::kMaxFrames)), 0.0f);
    while (count > 0) {
        const std::int64_t n = std::min<std::int64_t>(count, std::int64_t(zeros.size()));
        write(zeros.data(), n);
        count -= n;
    }
}

Sequence BlockWriter::finish()
{
    flush();
    return std::move(m_out);
}

void BlockWriter::flush()
{
    if (m_buffer.empty())
        return;
    m_out.append(SampleBlock::fromFloat(m_store, m_buffer.data(), int(m_buffer.size())));
    m_buffer.clear();
}

} // namespace audioeditor::effects
