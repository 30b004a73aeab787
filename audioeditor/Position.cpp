/*
 * Serves the positions of the engine's document, reading the length and selection from its state,
 * or 0 when there is none. The play position and the view edges are held here, clamped to [0,
 * Total] by their setters, and each setter raises the engine's visibleRangeChanged. showAll and
 * fitToLength let the engine reset or re-clamp these fields when the document changes.
 */
#include "audioeditor/Position.h"

#include "audioeditor/EditorEngine.h"

#include <algorithm>

namespace audioeditor {

std::int64_t Position::Total() const
{
    return m_engine.hasDocument() ? m_engine.document()->state().length() : 0;
}

std::int64_t Position::SelStart() const
{
    return m_engine.hasDocument() ? m_engine.document()->state().selStart : 0;
}

std::int64_t Position::SelEnd() const
{
    return m_engine.hasDocument() ? m_engine.document()->state().selEnd : 0;
}

void Position::setSelection(std::int64_t start, std::int64_t end)
{
    if (!m_engine.hasDocument())
        return;
    m_engine.document()->setSelection(start, end);
    // The engine is told of the new selection after the document has it, so listeners read the new
    // values.
    m_engine.positionChanged();
}

void Position::setPlayPosition(std::int64_t frames)
{
    // The value is clamped against the current length: -5 becomes 0, and Total + 10 becomes Total.
    m_playPosition = std::clamp<std::int64_t>(frames, 0, Total());
    m_engine.visibleRangeChanged();
}

void Position::setViewStart(std::int64_t frames)
{
    m_viewStart = std::clamp<std::int64_t>(frames, 0, Total());
    m_engine.visibleRangeChanged();
}

void Position::setViewEnd(std::int64_t frames)
{
    m_viewEnd = std::clamp<std::int64_t>(frames, 0, Total());
    m_engine.visibleRangeChanged();
}

std::int64_t Position::SamplesToMs(std::int64_t samples) const
{
    // With no document, 44100 is used. At 44100, 66150 frames give 1 × 1000 + 22050 × 1000 / 44100
    // = 1500 ms.
    const int rate = m_engine.hasDocument() ? m_engine.document()->state().sampleRate : 44100;
    // Split so frames × 1000 cannot overflow for any 64-bit count.
    return samples / rate * 1000 + samples % rate * 1000 / rate;
}

bool Position::GoToMarker(int index)
{
    if (!m_engine.hasDocument() || index < 1 || index > int(m_engine.document()->state().markers.size()))
        return false;
    const Marker& m = m_engine.document()->state().markers[std::size_t(index - 1)];
    // The marker becomes current before the selection moves, so the positionChanged raised by
    // setSelection already sees it.
    m_engine.document()->setCurrentMarker(index);
    setSelection(m.start, m.start + m.length);
    return true;
}

void Position::showAll()
{
    m_viewStart = 0;
    m_viewEnd = Total();
    m_playPosition = 0;
}

void Position::fitToLength()
{
    // Each stored value passes again through its setter, so it is clamped to the new length, and
    // visibleRangeChanged is raised once per setter.
    setViewStart(m_viewStart);
    setViewEnd(m_viewEnd);
    setPlayPosition(m_playPosition);
}

} // namespace audioeditor
