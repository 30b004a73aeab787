/*
 * Keeps two deques of whole DocumentStates on either side of the current one. Each Step stores a
 * state, its description, and the scratch bytes that state holds but its neighbour does not.
 * push() drops every redo step and records the state before an edit. undo() and redo() move the
 * caller's current state onto the opposite deque and return the stored one. Every change to the
 * contents or the limits ends in enforceBounds(), which trims first by count and then by bytes.
 */
#include "audioeditor/document/UndoHistory.h"

#include <algorithm>
#include <iterator>

namespace audioeditor {

// A negative step count is clamped to 0, which keeps no history. The byte limit is taken as given.
UndoHistory::UndoHistory(int maxSteps, std::int64_t maxBytes)
    : m_maxSteps(std::max(maxSteps, 0)), m_maxBytes(maxBytes)
{
}

std::int64_t UndoHistory::bytesOnlyIn(const DocumentState& state, const DocumentState& neighbour)
{
    const auto mine = state.distinctBlocks();
    const auto theirs = neighbour.distinctBlocks();
    std::vector<const SampleBlock*> only;
    // std::set_difference needs both block lists sorted the same way, so distinctBlocks() must
    // return them sorted. Example: state holds {A,B}, neighbour holds {A,C}, so only B's slot
    // bytes count.
    std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(only));
    std::int64_t bytes = 0;
    for (const SampleBlock* b : only)
        bytes += b->slotBytes();
    return bytes;
}

void UndoHistory::push(DocumentState before, const DocumentState& after, const QString& description)
{
    m_redo.clear();
    // The redo side is cleared before this return, because after a new edit the old future no
    // longer applies.
    if (m_maxSteps == 0)
        return;
    // Bytes are measured against `after`, the state that becomes current and so sits next to this
    // step.
    const std::int64_t own = bytesOnlyIn(before, after);
    m_undo.push_back({std::move(before), description, own});
    enforceBounds();
}

DocumentState UndoHistory::undo(DocumentState current)
{
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // The state going onto the redo side is measured against the one being returned, because that
    // state becomes its neighbour.
    const std::int64_t own = bytesOnlyIn(current, step.state);
    m_redo.push_back({std::move(current), step.description, own});
    return std::move(step.state);
}

DocumentState UndoHistory::redo(DocumentState current)
{
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    const std::int64_t own = bytesOnlyIn(current, step.state);
    m_undo.push_back({std::move(current), step.description, own});
    return std::move(step.state);
}

std::int64_t UndoHistory::heldBytes() const
{
    std::int64_t bytes = 0;
    for (const Step& s : m_undo)
        bytes += s.ownBytes;
    for (const Step& s : m_redo)
        bytes += s.ownBytes;
    return bytes;
}

void UndoHistory::setMaxSteps(int steps)
{
    m_maxSteps = std::max(steps, 0);
    enforceBounds();
}

void UndoHistory::setMaxBytes(std::int64_t bytes)
{
    m_maxBytes = bytes;
    enforceBounds();
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

void UndoHistory::enforceBounds()
{
    // Over the count, the furthest redo steps go first, then the oldest undo steps: the steps
    // next to the current state are the likeliest to be wanted.
    while (int(m_undo.size() + m_redo.size()) > m_maxSteps) {
        if (!m_redo.empty())
            m_redo.pop_front();
        else
            m_undo.pop_front();
    }
    // Only undo steps are dropped here, so the redo side alone can stay above the byte limit.
    while (heldBytes() > m_maxBytes && !m_undo.empty())
        m_undo.pop_front();
}

} // namespace audioeditor
