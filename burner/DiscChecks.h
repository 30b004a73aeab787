#pragma once
// The checks made before a burn or an erase starts, shared by the burn and erase windows and
// the command line, so that each refuses the same thing with the same message in the same
// order.
//
// Call on the thread that owns the control (the user-interface thread, or the main thread of
// a command-line run). They only ask the control; nothing is started or changed.
//
//   const QString refusal = burner::burnRefusal(writer, selected, audioCd);
//   if (!refusal.isEmpty()) { showError(refusal); return; }
#include <QString>

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

// Why a burn cannot start, checked in this order: no recorder selected (`selectedRecorder`
// -1), no disc, a disc that is not empty, an empty list of the chosen disc kind, an audio CD of
// more than 99 tracks. Empty when the burn may start.
QString burnRefusal(cdwriter::TCDWriterXP& writer, int selectedRecorder, bool audioCd);

// Why an erase cannot start: a recorder without rewritable support, then a disc that cannot
// be erased. Empty when EraseDisc may be asked.
QString eraseRefusal(cdwriter::TCDWriterXP& writer);

// The messages of a write or an erase that the control would not start.
QString writeNotStartedMessage();
QString eraseNotStartedMessage();

} // namespace burner
