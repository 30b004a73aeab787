/*
 * Keeps the current state, an undo history and a pair of serial stacks that move in step with it:
 * commit pushes the old serial onto the undo stack and issues a new one. Undo and redo move
 * serials between the stacks the same way the history moves states, so isModified compares the
 * current serial with the saved one.
 */
#include "audioeditor/document/Document.h"

namespace audioeditor {

Document::Document(DocumentState initial, QString fileName)
    : m_state(std::move(initial)), m_fileName(std::move(fileName))
{
    m_state.clampSelection();
}

void Document::commit(DocumentState next, const QString& description)
{
    // Whatever store `next` holds is replaced by the current one, so every state of the document
    // shares one store.
    next.store = m_state.store;
    next.clampSelection();
    m_history.push(std::move(m_state), next, description);
    m_state = std::move(next);
    m_undoSerials.push_back(m_contentSerial);
    m_redoSerials.clear();
    // Every commit gets a new serial, so content committed after a save always reads as modified.
    m_contentSerial = m_nextSerial++;
    syncSerials();
}

void Document::setUndoSteps(int steps)
{
    m_history.setMaxSteps(steps);
    syncSerials();
}

void Document::syncSerials()
{
    // The history drops its oldest undo steps and its furthest redo steps first: the front of
    // both lists.
    const auto trim = [](std::vector<std::uint64_t>& serials, int kept) {
        // Example: with 3 steps kept and serials {1,2,3,4,5}, the first two are erased, leaving
        // {3,4,5} to match the steps the history still holds.
        if (int(serials.size()) > kept)
            serials.erase(serials.begin(), serials.end() - kept);
    };
    trim(m_undoSerials, m_history.undoSteps());
    trim(m_redoSerials, m_history.redoSteps());
}

bool Document::undo()
{
    if (!m_history.canUndo())
        return false;
    m_state = m_history.undo(std::move(m_state));
    m_redoSerials.push_back(m_contentSerial);
    m_contentSerial = m_undoSerials.back();
    m_undoSerials.pop_back();
    return true;
}

bool Document::redo()
{
    if (!m_history.canRedo())
        return false;
    m_state = m_history.redo(std::move(m_state));
    m_undoSerials.push_back(m_contentSerial);
    m_contentSerial = m_redoSerials.back();
    m_redoSerials.pop_back();
    return true;
}

void Document::setSelection(std::int64_t start, std::int64_t end)
{
    m_state.selStart = start;
    m_state.selEnd = end;
    m_state.clampSelection();
}

} // namespace audioeditor
