/*
 * Reads and edits the markers of the engine's current document. Every edit copies the current
 * state, changes its marker list and commits it as one named undo step, after refuseEdit has had
 * its say. Reads go through stateOf, which is null without a document, so they answer 0 or an
 * empty string. currentMarker is 1-based; current() checks it against the list before indexing.
 */
#include "audioeditor/Markers.h"

#include "audioeditor/EditorEngine.h"

namespace audioeditor {

namespace {
const DocumentState* stateOf(const EditorEngine& engine)
{
    // A null result stands for "no document", so callers need no engine checks of their own.
    return engine.hasDocument() ? &engine.document()->state() : nullptr;
}
} // namespace

bool Markers::Add(std::int64_t start, std::int64_t length, const QString& label, const QString& note,
                  const QString& text, std::int32_t value1, std::int32_t value2, std::int32_t value3,
                  std::int32_t value4)
{
    if (m_engine.refuseEdit())
        return false;
    DocumentState next = m_engine.document()->state();
    // The end test is written as a subtraction so start + length cannot overflow. With 1000
    // frames, start 900 and length 200 is refused (200 > 100), while a zero-length marker at 1000
    // is accepted.
    if (start < 0 || length < 0 || start > next.length() || length > next.length() - start) {
        m_engine.setLastError(QStringLiteral("The marker's region lies outside the audio."));
        return false;
    }
    Marker m;
    m.start = start;
    m.length = length;
    m.label = label;
    m.note = note;
    m.text = text;
    m.values[0] = value1;
    m.values[1] = value2;
    m.values[2] = value3;
    m.values[3] = value4;
    // The marker is appended at the end, and the current marker is left unchanged.
    next.markers.push_back(std::move(m));
    return m_engine.commit(std::move(next), QStringLiteral("Add Marker"));
}

int Markers::Count() const
{
    const DocumentState* state = stateOf(m_engine);
    return state ? int(state->markers.size()) : 0;
}

int Markers::Index() const
{
    const DocumentState* state = stateOf(m_engine);
    return state ? state->currentMarker : 0;
}

bool Markers::setIndex(int index)
{
    // 0 is refused, even though Index reads 0 when nothing is current.
    if (index < 1 || index > Count()) {
        m_engine.setLastError(QStringLiteral("There is no marker %1.").arg(index));
        return false;
    }
    // The index goes straight to the document with no commit, so no undo step is made.
    m_engine.document()->setCurrentMarker(index);
    return true;
}

const Marker* Markers::current() const
{
    const DocumentState* state = stateOf(m_engine);
    // An out-of-range currentMarker reads as no current marker rather than indexing past the list.
    if (!state || state->currentMarker < 1 || state->currentMarker > int(state->markers.size()))
        return nullptr;
    return &state->markers[std::size_t(state->currentMarker - 1)];
}

bool Markers::Delete()
{
    if (m_engine.refuseEdit())
        return false;
    if (!current()) {
        m_engine.setLastError(QStringLiteral("No marker is chosen."));
        return false;
    }
    DocumentState next = m_engine.document()->state();
    next.markers.erase(next.markers.begin() + (next.currentMarker - 1));
    // The clamp keeps the index valid. Deleting marker 3 of 3 makes marker 2 current; deleting
    // marker 2 of 3 keeps 2, now the marker that followed; deleting the only marker leaves 0.
    next.currentMarker = std::min(next.currentMarker, int(next.markers.size()));
    return m_engine.commit(std::move(next), QStringLiteral("Delete Marker"));
}

bool Markers::RemoveAll()
{
    if (m_engine.refuseEdit())
        return false;
    DocumentState next = m_engine.document()->state();
    // An empty list succeeds without committing, so no empty undo step is recorded.
    if (next.markers.empty())
        return true;
    next.markers.clear();
    next.currentMarker = 0;
    return m_engine.commit(std::move(next), QStringLiteral("Remove Markers"));
}

QString Markers::Label() const
{
    const Marker* m = current();
    return m ? m->label : QString();
}

QString Markers::Note() const
{
    const Marker* m = current();
    return m ? m->note : QString();
}

QString Markers::Text() const
{
    const Marker* m = current();
    return m ? m->text : QString();
}

} // namespace audioeditor
