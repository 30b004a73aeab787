#pragma once

// UndoHistory: the states before (undo) and after (redo) the current one, each a full
// DocumentState that shares its blocks with its neighbours, so a step costs the block list plus
// the blocks only it still holds. Bounded two ways: by count (the control's UndoRedoCount; 0
// keeps no history; the furthest redo steps go first, then the oldest undo steps) and by the
// scratch bytes held only by past and future states (the oldest undo steps go). Selection
// changes are not steps: the owner changes the current state's selection in place.
//
//   history.push(before, after, "Cut");        // after an edit: redo steps are dropped
//   DocumentState back = history.undo(current); // current goes onto the redo side
//
// Owner thread only (the Document's). Nothing here throws except on lack of memory.

#include "audioeditor/document/DocumentState.h"

#include <QString>

#include <cstdint>
#include <deque>

namespace audioeditor {

class UndoHistory {
public:
    static constexpr int kDefaultSteps = 20;
    static constexpr std::int64_t kDefaultBytes = std::int64_t(4) << 30;

    explicit UndoHistory(int maxSteps = kDefaultSteps, std::int64_t maxBytes = kDefaultBytes);

    // `before` was current until `after` replaced it by an edit called `description`.
    void push(DocumentState before, const DocumentState& after, const QString& description);
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The state to go back to; `current` is kept for redo. Only when canUndo().
    DocumentState undo(DocumentState current);
    // The state to go forward to; `current` is kept for undo. Only when canRedo().
    DocumentState redo(DocumentState current);

    QString undoDescription() const { return m_undo.empty() ? QString() : m_undo.back().description; }
    QString redoDescription() const { return m_redo.empty() ? QString() : m_redo.back().description; }
    int undoSteps() const { return int(m_undo.size()); }
    int redoSteps() const { return int(m_redo.size()); }
    // Scratch bytes held by past and future states and not by the state next to them.
    std::int64_t heldBytes() const;

    void setMaxSteps(int steps);
    int maxSteps() const { return m_maxSteps; }
    void setMaxBytes(std::int64_t bytes);
    void clear();

private:
    struct Step {
        DocumentState state;
        QString description;
        std::int64_t ownBytes = 0; // slots `state` holds that its neighbour does not
    };
    static std::int64_t bytesOnlyIn(const DocumentState& state, const DocumentState& neighbour);
    void enforceBounds();

    std::deque<Step> m_undo; // oldest first
    std::deque<Step> m_redo; // next redo last
    int m_maxSteps;
    std::int64_t m_maxBytes;
};

} // namespace audioeditor
