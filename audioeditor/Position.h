#pragma once

// Position: the control's Position sub-object. Positions are frames ("samples"); with no
// document every position reads 0.
//
// - Total: the document's length. SelStart, SelEnd: the selection; an empty selection is the
//   cursor and reads SelStart == SelEnd (so the window's "no selection" test, SelEnd ≤ 0,
//   holds whenever the cursor is at the start). setSelection() puts both inside the document
//   and makes no undo step.
// - PlayPosition: where playback is, set by the transport.
// - ViewStart, ViewEnd: the visible range, written independently (ViewStart may exceed
//   ViewEnd), each kept inside [0, Total]; a new document shows all of it. Writing them (or
//   PlayPosition) raises the engine's viewChanged, so a view redraws.
// - SamplesToMs: frames × 1000 ÷ the sample rate, truncated, in 64 bits.
// - GoToMarker (1-based): the marker's region becomes the selection and it becomes the current
//   marker; false for an index that names no marker.
//
// Owner thread only, like the engine.

#include <cstdint>

namespace audioeditor {

class EditorEngine;

class Position {
public:
    explicit Position(EditorEngine& engine) : m_engine(engine) {}

    std::int64_t Total() const;
    std::int64_t SelStart() const;
    std::int64_t SelEnd() const;
    std::int64_t PlayPosition() const { return m_playPosition; }
    std::int64_t ViewStart() const { return m_viewStart; }
    std::int64_t ViewEnd() const { return m_viewEnd; }

    void setSelection(std::int64_t start, std::int64_t end);
    void setPlayPosition(std::int64_t frames);
    void setViewStart(std::int64_t frames);
    void setViewEnd(std::int64_t frames);
    std::int64_t SamplesToMs(std::int64_t samples) const;
    bool GoToMarker(int index);

    // From the engine: a new document shows all of it; an edit keeps the view inside.
    void showAll();
    void fitToLength();

private:
    EditorEngine& m_engine;
    std::int64_t m_playPosition = 0;
    std::int64_t m_viewStart = 0;
    std::int64_t m_viewEnd = 0;
};

} // namespace audioeditor
