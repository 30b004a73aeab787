#pragma once

// EffectCommand: the command line's effect, `--apply EFFECT[:ARG,ARG...] [--select START-END]`,
// parsed and run on a document, so the program only opens the input before and saves the
// output after.
//
//   EffectCommand::Call call = EffectCommand::parseCall("LowPass:882,100");
//   auto range = EffectCommand::parseSelection("44100-88200");     // frames
//   DocumentState next = EffectCommand::apply(state, call, range);
//
// - parseCall: the name (any case) and its arguments, numbers separated by commas, with a
//   dot as the decimal sign ("Amplify:150", "Fade:0,100", "Invert"); the name is given back as
//   the catalog spells it. EditError for an unknown name or an argument that is not a number.
//   The number of arguments is checked when the call runs (EffectCatalog::workFor).
// - parseSelection: "START-END" in sample frames, 0 ≤ START ≤ END; START-START is a cursor
//   (where InsertSilence inserts). EditError otherwise.
// - apply: sets the selection (none given: the whole document, cursor at 0), checks that it
//   lies inside the document and runs the call exactly as the Effects object would, on the
//   calling thread. EditError, BlockStoreError or Cancelled (from `progress`) on failure; the
//   input state is never changed.

#include "audioeditor/effects/EffectCatalog.h"

#include <optional>

namespace audioeditor::effects::EffectCommand {

using Call = EffectCatalog::Call;

Call parseCall(const QString& text);
FrameRange parseSelection(const QString& text);
DocumentState apply(const DocumentState& state, const Call& call, std::optional<FrameRange> selection,
                    const EditOps::Progress& progress = {});

} // namespace audioeditor::effects::EffectCommand
