#pragma once

// EditOps: the edits that rearrange audio rather than compute it, as pure functions from one
// DocumentState to the next. None of them changes its input; the caller commits the result
// (Document::commit) or drops it, so a failure leaves the document as it was.
//
// Which part of the document an operation acts on:
// - copy, cut, erase (Delete), reverse: the selection, or the whole document when the
//   selection is empty.
// - paste, insertSilence: at the cursor (selStart), replacing the selection when there is one.
// - mix: from the cursor (selStart) for the clip's length, only as far as the selection's end
//   when there is a selection; a clip that runs past the document's end extends it.
// Afterwards the selection is: cut/erase — the cursor where the audio was; paste and
// insertSilence — the new audio; mix — the mixed range; reverse — unchanged.
//
// Markers move with the audio: a marker after the edited range shifts by the change in length,
// one before it stays, an edge inside the range moves to the range's start (or inside the new
// audio, as far as it reaches); a marker whose whole region was removed goes (undo brings it
// back, markers are part of the state).
//
// Mix levels are percentages of full scale: each result sample is
//     document × documentPercent / 100 + clip × clipPercent / 100
// with no clipping (results are float; a save decides how to fit them), so Mix (50, 50) is the
// average and Mix (100, 100) the sum.
//
// A clip's channels are fitted to the document's: a mono clip goes into every channel (its
// blocks shared), a clip of several channels into a mono document is their average, otherwise
// channel i takes the clip's channel i (or its last). A clip at another sample rate is refused
// (EditError), except into an empty document, which takes the clip's rate; converting rates is
// the file reader's work.
//
// Splices (copy, cut, erase, paste, insertSilence) cost a few blocks whatever the length.
// mix and reverse compute samples: they take a Progress callback, called with 0 … 100, whose
// false answer ends the work by throwing Cancelled. Errors: EditError (with a text for the
// user), BlockStoreError (scratch file), Cancelled. Any thread, on its own copy of the state.

#include "audioeditor/document/DocumentState.h"

#include <functional>
#include <stdexcept>

namespace audioeditor::EditOps {

class EditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "operation cancelled"; }
};

using Progress = std::function<bool(int percent)>;

Clip copy(const DocumentState& state);
DocumentState cut(const DocumentState& state, Clip* clip);
DocumentState erase(const DocumentState& state);
DocumentState paste(const DocumentState& state, const Clip& clip);
DocumentState insertSilence(const DocumentState& state, std::int64_t frames);
DocumentState mix(const DocumentState& state, const Clip& clip, double documentPercent, double clipPercent,
                  const Progress& progress = {});
DocumentState reverse(const DocumentState& state, const Progress& progress = {});

// `state` with [start, end) of every channel replaced by `parts` (one per channel, all of one
// length; none removes the range), markers moved and the selection set to `selection` (the
// step every edit ends with, effects included).
DocumentState replaced(const DocumentState& state, std::int64_t start, std::int64_t end,
                       const std::vector<Sequence>& parts, FrameRange selection);
// `frames` frames of silence, sharing one block as often as it fits.
Sequence silence(const std::shared_ptr<BlockStore>& store, std::int64_t frames);

// The markers after [start, end) became `inserted` frames.
std::vector<Marker> movedMarkers(const std::vector<Marker>& markers, std::int64_t start, std::int64_t end,
                                 std::int64_t inserted);

} // namespace audioeditor::EditOps
