/*
 * Pure edits on DocumentState: each builds one replacement Sequence per channel and ends in
 * replaced(), which splices them into a copy, moves markers with movedMarkers and sets the
 * selection. fitted adapts a clip's channels to the document, and silence builds silent sequences.
 * mix and reverse work through samples or blocks, report progress and throw Cancelled when the
 * callback answers false.
 */
#include "audioeditor/effects/EditOps.h"

#include <algorithm>
#include <vector>

namespace audioeditor::EditOps {

namespace {

constexpr int kChunk = SampleBlock::kMaxFrames;

// Percent is done × 100 / total, truncated (3 of 8 gives 37); a zero total reports 100.
void report(const Progress& progress, std::int64_t done, std::int64_t total)
{
    if (progress && !progress(total > 0 ? int(done * 100 / total) : 100))
        throw Cancelled();
}

// The clip's channels, in the document's store, one per document channel.
std::vector<Sequence> fitted(const DocumentState& state, const Clip& clip)
{
    // A clip with no channels yields one default Sequence per channel.
    if (clip.channels.empty())
        return std::vector<Sequence>(state.channels.size());
    // A different rate is refused only when the document already holds audio.
    if (state.length() > 0 && clip.sampleRate != state.sampleRate)
        throw EditError(QStringLiteral("The audio to insert is at %1 Hz and the document at %2 Hz.")
                            .arg(clip.sampleRate)
                            .arg(state.sampleRate)
                            .toStdString());
    std::vector<Sequence> out;
    if (state.channels.size() == 1 && clip.channels.size() > 1) {
        // A mono document takes the clip's channels averaged.
        const std::int64_t length = clip.length();
        // Each channel is weighted 1/n before summing, so two channels give their average.
        const float scale = 1.0f / float(clip.channels.size());
        std::vector<float> sum(kChunk), part(kChunk);
        Sequence mono;
        for (std::int64_t at = 0; at < length; at += kChunk) {
            const int n = int(std::min<std::int64_t>(kChunk, length - at));
            std::fill_n(sum.begin(), n, 0.0f);
            for (const Sequence& channel : clip.channels) {
                channel.read(at, n, part.data());
                for (int i = 0; i < n; ++i)
                    sum[std::size_t(i)] += part[std::size_t(i)] * scale;
            }
            mono.append(SampleBlock::fromFloat(state.store, sum.data(), n));
        }
        out.push_back(std::move(mono));
        return out;
    }
    for (std::size_t c = 0; c < state.channels.size(); ++c)
        out.push_back(clip.channels[std::min(c, clip.channels.size() - 1)].adoptedBy(state.store));
    return out;
}

} // namespace

// `state` with [start, end) of every channel replaced by `parts` (one per channel), markers
// moved and the selection set to `selection`.
DocumentState replaced(const DocumentState& state, std::int64_t start, std::int64_t end,
                       const std::vector<Sequence>& parts, FrameRange selection)
{
    DocumentState next = state;
    // The first part's length stands for all of them; with no parts the range is only removed.
    // When parts are given, there must be one entry per channel.
    const std::int64_t inserted = parts.empty() ? 0 : parts.front().length();
    for (std::size_t c = 0; c < next.channels.size(); ++c)
        next.channels[c].splice(start, end - start, parts.empty() ? Sequence() : parts[c]);
    next.markers = movedMarkers(state.markers, start, end, inserted);
    // Markers can be dropped, so the current index is capped at the new count.
    next.currentMarker = std::min<int>(next.currentMarker, int(next.markers.size()));
    next.selStart = selection.start;
    next.selEnd = selection.end;
    next.clampSelection();
    return next;
}

Sequence silence(const std::shared_ptr<BlockStore>& store, std::int64_t frames)
{
    // One full block of silence shared as often as it fits, then the rest.
    Sequence out;
    // Made on the first full chunk and appended again for each later full chunk; a remainder
    // shorter than a block gets its own block.
    BlockPtr full;
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, SampleBlock::kMaxFrames));
        if (n == SampleBlock::kMaxFrames) {
            if (!full)
                full = SampleBlock::silence(store, n);
            out.append(full);
        } else {
            out.append(SampleBlock::silence(store, n));
        }
        frames -= n;
    }
    return out;
}

std::vector<Marker> movedMarkers(const std::vector<Marker>& markers, std::int64_t start, std::int64_t end,
                                 std::int64_t inserted)
{
    // Start 100, end 300, inserted 50: delta is −150.
    const std::int64_t delta = inserted - (end - start);
    // An edge inside the old range keeps its offset from start, capped at the inserted length:
    // position 250 goes to 150.
    const auto inside = [&](std::int64_t p) { return start + std::min(p - start, inserted); };
    std::vector<Marker> out;
    out.reserve(markers.size());
    for (Marker m : markers) {
        const std::int64_t from = m.start, to = m.start + m.length;
        // A start exactly at `start` counts as inside, while an end there counts as before; so a
        // marker 250 … 400 becomes 150 … 250.
        const std::int64_t newFrom = from < start ? from : from >= end ? from + delta : inside(from);
        const std::int64_t newTo = to <= start ? to : to >= end ? to + delta : inside(to);
        // Only regions with length are dropped; point markers always survive.
        if (m.length > 0 && newTo <= newFrom)
            continue; // its audio is gone
        m.start = newFrom;
        m.length = std::max<std::int64_t>(newTo - newFrom, 0);
        out.push_back(std::move(m));
    }
    return out;
}

Clip copy(const DocumentState& state)
{
    const FrameRange range = state.target();
    Clip clip;
    clip.sampleRate = state.sampleRate;
    for (const Sequence& channel : state.channels)
        clip.channels.push_back(channel.copy(range.start, range.length()));
    return clip;
}

DocumentState cut(const DocumentState& state, Clip* clip)
{
    Clip taken = copy(state);
    // copy and erase both read the unchanged input; with a null clip the copy is discarded.
    DocumentState next = erase(state);
    if (clip)
        *clip = std::move(taken);
    return next;
}

DocumentState erase(const DocumentState& state)
{
    const FrameRange range = state.target();
    // No parts removes the target range, and the cursor lands where it began.
    return replaced(state, range.start, range.end, {}, {range.start, range.start});
}

DocumentState paste(const DocumentState& state, const Clip& clip)
{
    const std::vector<Sequence> parts = fitted(state, clip);
    const std::int64_t start = state.selStart;
    // Without a selection, end equals start, which makes this a pure insertion.
    const std::int64_t end = state.hasSelection() ? state.selEnd : start;
    DocumentState next = replaced(state, start, end, parts, {start, start + clip.length()});
    // An empty document, which fitted allowed to differ in rate, takes the clip's rate.
    if (state.length() == 0 && clip.sampleRate > 0)
        next.sampleRate = clip.sampleRate;
    return next;
}

DocumentState insertSilence(const DocumentState& state, std::int64_t frames)
{
    if (frames < 0)
        throw EditError("A silence cannot be shorter than nothing.");
    const Sequence quiet = silence(state.store, frames);
    // Every channel shares the same silent sequence.
    const std::vector<Sequence> parts(state.channels.size(), quiet);
    const std::int64_t start = state.selStart;
    const std::int64_t end = state.hasSelection() ? state.selEnd : start;
    return replaced(state, start, end, parts, {start, start + frames});
}

DocumentState mix(const DocumentState& state, const Clip& clip, double documentPercent, double clipPercent,
                  const Progress& progress)
{
    const std::vector<Sequence> parts = fitted(state, clip);
    const std::int64_t start = state.selStart;
    std::int64_t length = clip.length();
    if (state.hasSelection())
        length = std::min(length, state.selEnd - start);
    // With nothing to mix, the input state is returned as it is.
    if (length <= 0 || parts.empty())
        return state;

    // A clip running past the end mixes into silence appended first.
    DocumentState base = state;
    // Document of 1000 frames, start 900, clip of 300: 200 silent frames are appended so the whole
    // range can be read and spliced.
    const std::int64_t overhang = start + length - state.length();
    if (overhang > 0) {
        const Sequence quiet = silence(state.store, overhang);
        for (Sequence& channel : base.channels)
            channel.insert(channel.length(), quiet);
    }

    const float a = float(documentPercent / 100.0), b = float(clipPercent / 100.0);
    // Progress counts frames over all channels.
    const std::int64_t total = length * std::int64_t(parts.size());
    std::vector<float> mine(kChunk), theirs(kChunk);
    std::vector<Sequence> mixed(parts.size());
    for (std::size_t c = 0; c < parts.size(); ++c) {
        for (std::int64_t at = 0; at < length; at += kChunk) {
            report(progress, std::int64_t(c) * length + at, total);
            const int n = int(std::min<std::int64_t>(kChunk, length - at));
            base.channels[c].read(start + at, n, mine.data());
            parts[c].read(at, n, theirs.data());
            for (int i = 0; i < n; ++i)
                mine[std::size_t(i)] = mine[std::size_t(i)] * a + theirs[std::size_t(i)] * b;
            mixed[c].append(SampleBlock::fromFloat(state.store, mine.data(), n));
        }
    }
    report(progress, total, total);
    // Spliced into base, which already has the overhang, so [start, start + length) exists.
    DocumentState next = replaced(base, start, start + length, mixed, {start, start + length});
    return next;
}

DocumentState reverse(const DocumentState& state, const Progress& progress)
{
    const FrameRange range = state.target();
    if (range.length() <= 0)
        return state;
    std::int64_t total = 0, done = 0;
    std::vector<Sequence> parts;
    for (const Sequence& channel : state.channels) {
        parts.push_back(channel.copy(range.start, range.length()));
        // Here progress counts blocks, not frames.
        total += std::int64_t(parts.back().blocks().size());
    }
    std::vector<Sequence> reversed(parts.size());
    for (std::size_t c = 0; c < parts.size(); ++c) {
        const auto& blocks = parts[c].blocks();
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            report(progress, done++, total);
            // Taking the blocks last to first and reversing each in itself reverses the whole
            // range.
            reversed[c].append((*it)->reversed());
        }
    }
    report(progress, total, total);
    DocumentState next = replaced(state, range.start, range.end, reversed, {state.selStart, state.selEnd});
    next.markers = state.markers; // the same region, only played backwards
    return next;
}

} // namespace audioeditor::EditOps
