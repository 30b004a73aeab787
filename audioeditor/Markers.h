#pragma once

// Markers: the control's Markers sub-object over the document's markers. Indexes count from 1;
// Index is the current marker (0 when there is none), which Delete, Label, Note and Text use.
//
// - Add (start, length, label, note, text, four integers) appends a marker; Delete removes the
//   current one (the marker after it becomes current, or the new last); RemoveAll removes
//   every one. Each is an undo step, and markers move with the audio on edits (EditOps).
// - Setting Index changes no content (no undo step); an index that names no marker is refused.
// - Failure: false and the engine's lastError(): a region outside the document, no current
//   marker, no document, or a long operation running.
//
// Owner thread only, like the engine.

#include "audioeditor/document/DocumentState.h"

#include <QString>

#include <cstdint>

namespace audioeditor {

class EditorEngine;

class Markers {
public:
    explicit Markers(EditorEngine& engine) : m_engine(engine) {}

    bool Add(std::int64_t start, std::int64_t length, const QString& label, const QString& note, const QString& text,
             std::int32_t value1 = 0, std::int32_t value2 = 0, std::int32_t value3 = 0, std::int32_t value4 = 0);
    int Count() const;
    int Index() const;
    bool setIndex(int index);
    bool Delete();
    bool RemoveAll();
    QString Label() const;
    QString Note() const;
    QString Text() const;
    // The current marker, null when there is none.
    const Marker* current() const;

private:
    EditorEngine& m_engine;
};

} // namespace audioeditor
