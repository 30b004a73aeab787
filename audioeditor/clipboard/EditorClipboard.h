#pragma once

// EditorClipboard: the control's CopyToClipboard and PasteFromClipboard over the system
// clipboard (QClipboard), for an EditorEngine.
//
//   EditorClipboard clipboard(engine);
//   if (!clipboard.CopyToClipboard()) show(engine.lastError());
//
// - CopyToClipboard copies the selection (the whole document when nothing is selected) into
//   the engine's clip, as Copy does, and offers it as a WAV file ("audio/wav", also
//   "audio/x-wav"): 16-bit when the audio is 16-bit, else 32-bit float, so our own copy
//   pastes back without loss.
// - PasteFromClipboard takes "audio/wav" / "audio/x-wav" data, else the first copied file
//   (a file manager's copy, as URLs), and pastes it as PasteFromFile does: at the cursor,
//   replacing the selection, converted to the document's rate and channels.
// - Failure: false with the engine's lastError() saying why (nothing to copy, no audio on the
//   clipboard, an unreadable file); the document and the clipboard are unchanged.
// - The user-interface thread only (QClipboard's rule), with a QGuiApplication.

#include <QString>

namespace audioeditor {

class EditorEngine;

class EditorClipboard {
public:
    static constexpr const char* kNoAudioText = "The clipboard holds no audio.";

    explicit EditorClipboard(EditorEngine& engine) : m_engine(engine) {}

    bool CopyToClipboard();
    bool PasteFromClipboard();

private:
    EditorEngine& m_engine;
};

} // namespace audioeditor
