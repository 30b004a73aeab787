#include "audioeditor/document/Sequence.h"

#include <algorithm>
#include <stdexcept>

namespace audioeditor {

namespace {

// A stretch of a block, not yet written anywhere.
struct Span {
    BlockPtr block;
    int offset = 0;
    int count = 0;
};

// Frames that will make one block: a whole existing block (kept as it is) or parts of several
// (written once, as one new block). Merging and splitting pieces moves no sample; only
// materialize() reads and writes, and only what changed.
struct Piece {
    std::vector<Span> parts;
    int frames = 0;

    static Piece of(const BlockPtr& block, int offset, int count) { return Piece{{Span{block, offset, count}}, count}; }
    static Piece whole(const BlockPtr& block) { return of(block, 0, block->frames()); }
    bool isWholeBlock() const
    {
        return parts.size() == 1 && parts[0].offset == 0 && parts[0].count == parts[0].block->frames();
    }
    void append(const Piece& other)
    {
        parts.insert(parts.end(), other.parts.begin(), other.parts.end());
        frames += other.frames;
    }
    // The first `at` frames and the rest.
    std::pair<Piece, Piece> split(int at) const
    {
        Piece head, tail;
        int seen = 0;
        for (const Span& p : parts) {
            if (seen + p.count <= at)
                head.append(of(p.block, p.offset, p.count));
            else if (seen >= at)
                tail.append(of(p.block, p.offset, p.count));
            else {
                const int inHead = at - seen;
                head.append(of(p.block, p.offset, inHead));
                tail.append(of(p.block, p.offset + inHead, p.count - inHead));
            }
            seen += p.count;
        }
        return {head, tail};
    }
};
using Run = std::vector<Piece>;

// Merges every piece shorter than kMergeBelow with its shorter neighbour; two that would be
// longer than a block are shared out evenly instead, so both are long enough.
Run balanced(Run run)
{
    for (bool changed = true; changed && run.size() > 1;) {
        changed = false;
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (run[i].frames >= SampleBlock::kMergeBelow)
                continue;
            std::size_t a;
            if (i == 0)
                a = 0;
            else if (i + 1 == run.size())
                a = i - 1;
            else
                a = run[i - 1].frames <= run[i + 1].frames ? i - 1 : i;
            run[a].append(run[a + 1]);
            if (run[a].frames <= SampleBlock::kMaxFrames) {
                run.erase(run.begin() + std::ptrdiff_t(a) + 1);
            } else {
                auto [head, tail] = run[a].split(run[a].frames / 2);
                run[a] = std::move(head);
                run[a + 1] = std::move(tail);
            }
            changed = true;
            break;
        }
    }
    return run;
}

// Appends the run's blocks to `out`: whole blocks as they are, every other piece written once
// as a new block (int16 when all its parts are int16).
void materialize(const Run& run, const std::shared_ptr<BlockStore>& store, std::vector<BlockPtr>& out)
{
    for (const Piece& piece : run) {
        if (piece.isWholeBlock()) {
            out.push_back(piece.parts[0].block);
            continue;
        }
        if (piece.parts.size() == 1) {
            const Span& p = piece.parts[0];
            out.push_back(p.block->slice(p.offset, p.count, store));
            continue;
        }
        const bool int16 = std::all_of(piece.parts.begin(), piece.parts.end(), [](const Span& p) {
            return p.block->format() == SampleFormat::Int16;
        });
        if (int16) {
            std::vector<std::int16_t> samples(std::size_t(piece.frames));
            std::size_t at = 0;
            for (const Span& p : piece.parts) {
                p.block->readInt16(p.offset, p.count, samples.data() + at);
                at += std::size_t(p.count);
            }
            out.push_back(SampleBlock::fromInt16(store, samples.data(), piece.frames));
        } else {
            std::vector<float> samples(std::size_t(piece.frames));
            std::size_t at = 0;
            for (const Span& p : piece.parts) {
                p.block->read(p.offset, p.count, samples.data() + at);
                at += std::size_t(p.count);
            }
            out.push_back(SampleBlock::fromFloat(store, samples.data(), piece.frames));
        }
    }
}

} // namespace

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
    const auto store = m_blocks.empty() ? (insert.m_blocks.empty() ? nullptr : insert.m_blocks.front()->store())
                                        : m_blocks.front()->store();
    const Sequence adopted = insert.adoptedBy(store);
    const auto& middle = adopted.m_blocks;

    const std::int64_t end = start + count;
    const std::size_t first = blockAt(start); // == size() when start is the end
    const std::size_t last = blockAt(end);
    // The pieces around each seam: the block before, the part of the cut block that stays, the
    // inserted end, the other part, the block after. Only these can be short.
    Run left, right;
    std::size_t keepBefore = first; // whole blocks kept in front of the left run
    if (first < m_blocks.size() && start > blockStart(first))
        left.push_back(Piece::of(m_blocks[first], 0, int(start - blockStart(first))));
    if (keepBefore > 0) {
        --keepBefore;
        left.insert(left.begin(), Piece::whole(m_blocks[keepBefore]));
    }
    std::size_t keepAfter = last; // first whole block kept behind the right run
    if (last < m_blocks.size() && end > blockStart(last)) {
        const int offset = int(end - blockStart(last));
        right.push_back(Piece::of(m_blocks[last], offset, m_blocks[last]->frames() - offset));
        ++keepAfter;
    }
    if (keepAfter < m_blocks.size())
        right.push_back(Piece::whole(m_blocks[keepAfter++]));

    // A short insert joins both runs into one; a long one lends each run its two end blocks,
    // so a short edge of the insert always has a neighbour to merge with.
    std::size_t middleFrom = 0, middleTo = 0;
    if (middle.size() <= 4) {
        for (const BlockPtr& b : middle)
            left.push_back(Piece::whole(b));
        left.insert(left.end(), right.begin(), right.end());
        right.clear();
    } else {
        left.push_back(Piece::whole(middle[0]));
        left.push_back(Piece::whole(middle[1]));
        right.insert(right.begin(), Piece::whole(middle[middle.size() - 1]));
        right.insert(right.begin(), Piece::whole(middle[middle.size() - 2]));
        middleFrom = 2;
        middleTo = middle.size() - 2;
    }

    Sequence out;
    out.m_blocks.reserve(m_blocks.size() + middle.size() + 4);
    out.m_blocks.assign(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(keepBefore));
    materialize(balanced(std::move(left)), store, out.m_blocks);
    out.m_blocks.insert(out.m_blocks.end(), middle.begin() + std::ptrdiff_t(middleFrom),
                        middle.begin() + std::ptrdiff_t(std::max(middleFrom, middleTo)));
    materialize(balanced(std::move(right)), store, out.m_blocks);
    out.m_blocks.insert(out.m_blocks.end(), m_blocks.begin() + std::ptrdiff_t(keepAfter), m_blocks.end());
    out.rebuildStarts(0);
    *this = std::move(out);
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
