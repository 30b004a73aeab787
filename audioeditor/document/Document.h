#pragma once

// Document: the current DocumentState of one open file, its undo history, its modified flag and
// its file name. Edits never change the current state: they build a new one (EditOps, a job on
// a snapshot) and commit() it in one step, which puts the old state on the undo side. So the
// document needs no lock, and a failed edit leaves it exactly as it was.
//
//   Document doc(builder.finish(), path);
//   DocumentState next = EditOps::cut(doc.state(), &clip);
//   doc.commit(std::move(next), "Cut");
//   doc.undo();
//
// - The modified flag follows the content: it is clear after markSaved() and again whenever
//   undo or redo come back to the saved content. Selection changes neither modify the document
//   nor make an undo step.
// - Owner thread only (the user-interface thread). Other threads work on copies of state().

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/document/UndoHistory.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace audioeditor {

class Document {
public:
    // `initial.store` is the document's store for good.
    explicit Document(DocumentState initial, QString fileName = QString());

    const DocumentState& state() const { return m_state; }
    const std::shared_ptr<BlockStore>& store() const { return m_state.store; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }

    // Makes `next` current and the present state an undo step named `description`. The
    // selection is clamped to the new length.
    void commit(DocumentState next, const QString& description);
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    bool undo(); // false when there is nothing to undo
    bool redo();
    const UndoHistory& history() const { return m_history; }
    // UndoRedoCount: the most undo and redo steps kept (0: none); the oldest go first.
    void setUndoSteps(int steps);

    void setSelection(std::int64_t start, std::int64_t end);
    void setCurrentMarker(int index) { m_state.currentMarker = index; }

    bool isModified() const { return m_contentSerial != m_savedSerial; }
    void markSaved() { m_savedSerial = m_contentSerial; }

    // Bumps on every commit, undo and redo: a snapshot taken at one serial is stale at another.
    std::uint64_t serial() const { return m_contentSerial; }

private:
    void syncSerials();

    DocumentState m_state;
    UndoHistory m_history;
    QString m_fileName;
    // Content serials: each commit makes a new one; undo and redo restore the serial the
    // state had, so "modified" compares contents, not counts.
    std::uint64_t m_contentSerial = 0;
    std::uint64_t m_savedSerial = 0;
    std::uint64_t m_nextSerial = 1;
    std::vector<std::uint64_t> m_undoSerials;
    std::vector<std::uint64_t> m_redoSerials;
};

} // namespace audioeditor
