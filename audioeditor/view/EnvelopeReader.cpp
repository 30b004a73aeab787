/*
 * Computes the min/max envelope of each pixel column of a channel, choosing block summaries or raw
 * samples by the frames per column. Both paths take column edges from columnStart, so neighbouring
 * columns share an edge and each frame in range falls in exactly one column. include() merges a
 * range into a column, and markClipping flags columns beyond ±1 after either path.
 */
#include "audioeditor/view/EnvelopeReader.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

// The first range sets both bounds and later ranges only widen them, so a column spanning several
// blocks ends with the extremes of all of them.
void include(ColumnEnvelope& column, float lo, float hi)
{
    if (column.empty) {
        column.min = lo;
        column.max = hi;
        column.empty = false;
    } else {
        column.min = std::min(column.min, lo);
        column.max = std::max(column.max, hi);
    }
}

void markClipping(std::vector<ColumnEnvelope>& columns)
{
    for (ColumnEnvelope& c : columns)
        c.clipped = !c.empty && (c.max > 1.0f || c.min < -1.0f);
}

} // namespace

std::int64_t EnvelopeReader::columnStart(std::int64_t first, double framesPerColumn, int column, std::int64_t length)
{
    // The epsilon stops rounding error from pushing an exact edge up a frame. With first 0 and 1.1
    // frames per column, column 10 computes to 11.000000000000002, which would ceil to 12 without
    // it and ceils to 11 with it.
    const double at = std::ceil(double(first) + double(column) * framesPerColumn - 1e-9);
    return std::clamp<std::int64_t>(std::int64_t(at), 0, length);
}

std::vector<ColumnEnvelope> EnvelopeReader::read(const Sequence& channel, std::int64_t first, double framesPerColumn,
                                                 int columns)
{
    // There is one entry per requested column even when nothing is read, so callers can index by
    // pixel; a negative count gives an empty vector.
    std::vector<ColumnEnvelope> out(std::size_t(std::max(0, columns)));
    if (columns <= 0 || channel.length() == 0)
        return out;
    // Zooms finer than one frame per column are treated as exactly one frame per column.
    const double fpc = std::max(1.0, framesPerColumn);
    // From one summary group's width per column upward, a partly covered group counts whole; below
    // that width, the samples are read.
    if (fpc >= SampleBlock::kSummaryFrames)
        fromSummaries(channel, first, fpc, out);
    else
        fromSamples(channel, first, fpc, out);
    markClipping(out);
    return out;
}

void EnvelopeReader::fromSummaries(const Sequence& channel, std::int64_t first, double fpc,
                                   std::vector<ColumnEnvelope>& out)
{
    const std::int64_t length = channel.length();
    const auto& blocks = channel.blocks();
    const int columns = int(out.size());
    // When the first column already starts at or past the end, every column stays empty.
    std::int64_t a = columnStart(first, fpc, 0, length);
    if (a >= length)
        return;
    // There is only one blockAt lookup; after it, block advances together with the columns, so the
    // walk is linear in the blocks touched.
    std::size_t block = channel.blockAt(a);
    for (int c = 0; c < columns && a < length; ++c) {
        const std::int64_t b = columnStart(first, fpc, c + 1, length);
        ColumnEnvelope& column = out[std::size_t(c)];
        // Walk the blocks [a, b) touches; `block` ends on the one holding b (or past the end).
        while (block < blocks.size()) {
            const std::int64_t start = channel.blockStart(block);
            const SampleBlock& sb = *blocks[block];
            const std::int64_t end = start + sb.frames();
            const std::int64_t lo = std::max(a, start), hi = std::min(b, end);
            if (lo < hi) {
                // A block that the column covers entirely needs only its whole-block summary, with
                // no look at its groups.
                if (lo == start && hi == end) {
                    include(column, sb.summary().min, sb.summary().max);
                } else {
                    const auto& groups = sb.summaries();
                    // These are the groups holding the first and last overlapping frame. With
                    // 256-frame groups, an overlap of relative frames 300 to 699 gives g0 = 1 and
                    // g1 = 2, so the groups starting at 256 and 512 count whole.
                    const std::size_t g0 = std::size_t((lo - start) / SampleBlock::kSummaryFrames);
                    const std::size_t g1 = std::size_t((hi - 1 - start) / SampleBlock::kSummaryFrames);
                    float mn = groups[g0].min, mx = groups[g0].max;
                    for (std::size_t g = g0 + 1; g <= g1; ++g) {
                        mn = std::min(mn, groups[g].min);
                        mx = std::max(mx, groups[g].max);
                    }
                    include(column, mn, mx);
                }
            }
            if (end > b)
                break; // the next column starts in this block
            ++block;
        }
        a = b;
    }
}

void EnvelopeReader::fromSamples(const Sequence& channel, std::int64_t first, double fpc,
                                 std::vector<ColumnEnvelope>& out)
{
    const std::int64_t length = channel.length();
    const int columns = int(out.size());
    // to is the start of the column after the last one, so all visible samples are read in a
    // single call.
    const std::int64_t from = columnStart(first, fpc, 0, length);
    const std::int64_t to = columnStart(first, fpc, columns, length);
    if (from >= to)
        return;
    std::vector<float> samples(std::size_t(to - from));
    channel.read(from, to - from, samples.data());
    std::int64_t a = from;
    for (int c = 0; c < columns && a < to; ++c) {
        const std::int64_t b = columnStart(first, fpc, c + 1, length);
        if (b <= a)
            continue;
        const auto begin = samples.begin() + (a - from), end = samples.begin() + (b - from);
        // Here b is greater than a, so the range is not empty and both iterators point at samples.
        const auto [mn, mx] = std::minmax_element(begin, end);
        include(out[std::size_t(c)], *mn, *mx);
        a = b;
    }
}

} // namespace audioeditor
