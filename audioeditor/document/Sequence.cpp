#include "audioeditor/document/Sequence.h"

#include <algorithm>
#include <stdexcept>

namespace audioeditor {

std::int64_t Sequence::slotBytes() const
{
    std::int64_t bytes = 0;
    for (const BlockPtr& b : m_blocks)
        bytes += b->slotBytes();
    return bytes;
}

void Sequence::append(BlockPtr block)
{
    const std::int64_t end = length() + block->frames();
    m_blocks.push_back(std::move(block));
    m_starts.push_back(end);
}

void Sequence::checkRange(std::int64_t start, std::int64_t count) const
{
    if (start < 0 || count < 0 || start > length() || count > length() - start)
        throw std::out_of_range("range outside the channel");
}

std::size_t Sequence::blockAt(std::int64_t at) const
{
    return std::size_t(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin());
}

void Sequence::rebuildStarts(std::size_t from)
{
    m_starts.resize(m_blocks.size());
    std::int64_t end = blockStart(from);
    for (std::size_t i = from; i < m_blocks.size(); ++i) {
        end += m_blocks[i]->frames();
        m_starts[i] = end;
    }
}

void Sequence::read(std::int64_t start, std::int64_t count, float* out) const
{
    checkRange(start, count);
    std::size_t i = blockAt(start);
    while (count > 0) {
        const int offset = int(start - blockStart(i));
        const int n = int(std::min<std::int64_t>(count, m_blocks[i]->frames() - offset));
        m_blocks[i]->read(offset, n, out);
        out += n;
        start += n;
        count -= n;
        ++i;
    }
}

Sequence Sequence::copy(std::int64_t start, std::int64_t count) const
{
    checkRange(start, count);
    Sequence part;
    if (count == 0)
        return part;
    const std::int64_t end = start + count;
    for (std::size_t i = blockAt(start); i < m_blocks.size() && blockStart(i) < end; ++i) {
        const std::int64_t from = std::max(start, blockStart(i));
        const std::int64_t to = std::min(end, m_starts[i]);
        if (from == blockStart(i) && to == m_starts[i])
            part.append(m_blocks[i]);
        else
            part.append(m_blocks[i]->slice(int(from - blockStart(i)), int(to - from)));
    }
    return part;
}

void Sequence::splice(std::int64_t start, std::int64_t count, const Sequence& insert)
{
    checkRange(start, count);
    if (count == 0 && insert.m_blocks.empty())
        return;
    const Sequence adopted = m_blocks.empty() ? insert : insert.adoptedBy(m_blocks.front()->store());

    const std::int64_t end = start + count;
    const std::size_t first = blockAt(start); // == size() when start is the end
    const std::size_t last = blockAt(end);
    Sequence out;
    out.m_blocks.reserve(m_blocks.size() + adopted.m_blocks.size() + 2);
    out.m_blocks.assign(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(first));
    if (first < m_blocks.size() && start > blockStart(first))
        out.m_blocks.push_back(m_blocks[first]->slice(0, int(start - blockStart(first))));
    const std::size_t seamLeft = out.m_blocks.size();
    out.m_blocks.insert(out.m_blocks.end(), adopted.m_blocks.begin(), adopted.m_blocks.end());
    const std::size_t seamRight = out.m_blocks.size();
    std::size_t rest = last;
    if (last < m_blocks.size() && end > blockStart(last)) {
        const int offset = int(end - blockStart(last));
        out.m_blocks.push_back(m_blocks[last]->slice(offset, m_blocks[last]->frames() - offset));
        ++rest;
    }
    out.m_blocks.insert(out.m_blocks.end(), m_blocks.begin() + std::ptrdiff_t(rest), m_blocks.end());
    out.rebuildStarts(0);
    out.mergeSmall(seamLeft == 0 ? 0 : seamLeft - 1, seamRight);
    *this = std::move(out);
}

void Sequence::mergeSmall(std::size_t from, std::size_t to)
{
    bool changed = true;
    while (changed && m_blocks.size() > 1) {
        changed = false;
        const std::size_t stop = std::min(to, m_blocks.size() - 1);
        for (std::size_t i = from; i <= stop; ++i) {
            if (m_blocks[i]->frames() >= SampleBlock::kMergeBelow)
                continue;
            std::size_t a;
            if (i == 0)
                a = 0;
            else if (i + 1 >= m_blocks.size())
                a = i - 1;
            else
                a = m_blocks[i - 1]->frames() <= m_blocks[i + 1]->frames() ? i - 1 : i;
            const SampleBlock& left = *m_blocks[a];
            const SampleBlock& right = *m_blocks[a + 1];
            const auto& store = left.store();
            const int total = left.frames() + right.frames();
            if (total <= SampleBlock::kMaxFrames) {
                m_blocks[a] = SampleBlock::join(store, left, right);
                m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(a) + 1);
                if (to > 0)
                    --to;
            } else {
                // Too much for one block: share the frames out so both halves are long enough.
                const int half = total / 2;
                BlockPtr newLeft, newRight;
                if (left.frames() < half) {
                    const int moved = half - left.frames();
                    newLeft = SampleBlock::join(store, left, *right.slice(0, moved));
                    newRight = right.slice(moved, right.frames() - moved);
                } else {
                    const int moved = left.frames() - half;
                    newLeft = left.slice(0, half);
                    newRight = SampleBlock::join(store, *left.slice(half, moved), right);
                }
                m_blocks[a] = std::move(newLeft);
                m_blocks[a + 1] = std::move(newRight);
            }
            rebuildStarts(a);
            changed = true;
            break;
        }
    }
}

Sequence Sequence::adoptedBy(const std::shared_ptr<BlockStore>& store) const
{
    if (m_blocks.empty() || m_blocks.front()->store() == store)
        return *this;
    Sequence copied;
    for (const BlockPtr& b : m_blocks)
        copied.append(b->slice(0, b->frames(), store));
    return copied;
}

} // namespace audioeditor
