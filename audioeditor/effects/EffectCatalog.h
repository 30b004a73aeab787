#pragma once

// EffectCatalog: every call of the control's Effects object by name, with its arguments in the
// order the Operations and Filters menus pass them, as work on a state. The Effects object
// (menus, toolbar) and the command line's --apply both come here, so they run the same code.
//
//   Work work = EffectCatalog::workFor({"LowPass", {882, 100}});
//   DocumentState next = work(state, progress);
//
// The calls and what their arguments mean (the per-family headers have the details):
//   InsertSilence (ms)                 DeleteSilence ()               Reverse ()   Invert ()
//   Amplify (percent)                  Fade (from %, to %)            Stretch (percent)
//   Normalize (level %, together)      Compressor (threshold dB, depth, release ms)
//   Delay (time ms, depth, feedback %) Reverb (pre-delay ms, depth, decay in 0.1 s, room %,
//                                              damping Hz, diffusers)
//   Flanger (feedback %, depth, delay ms, width %, rate in 0.01 Hz, phase %)
//   Chorus (delay ms, depth, sweep ms, feedback %, rate in 0.01 Hz, phase %)
//   Vibrato (depth, rate Hz, phase %)  Phaser (rate in 0.01 Hz, depth, feedback %)
//   Notch, BandPass, HighPass, LowPass (frequency Hz, depth)
//   HighShelf, LowShelf (frequency Hz, gain dB, depth)
//   FFTFilter (512 gains; none: the FFT button's table)
//   MixChannels (left, left-and-right, right-and-left, right: percentages)
//
// `depth`, wherever it appears, is how much of the effect is heard, in percent (0: nothing
// changes): for effects that add a sound to the original (delay, reverb, flanger, chorus,
// phaser) the level of the added sound relative to the original, which stays as it is; for the
// filters the wet/dry mix (100: the filter alone); for Vibrato and Compressor their strength.
// Every call acts on the selection, or on the whole document when nothing is selected;
// InsertSilence at the cursor, replacing a selection.
//
// Names are matched without regard to case. workFor() throws EditOps::EditError for an unknown
// name, a wrong number of arguments or an argument out of its range (the text says which).

#include "audioeditor/effects/EditOps.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace audioeditor::effects::EffectCatalog {

using Work = std::function<DocumentState(const DocumentState&, const EditOps::Progress&)>;

struct Call {
    QString name;
    std::vector<double> args;
};

Work workFor(const Call& call);
// The call's name as spelt above, for `name` in any case; empty when there is no such call.
QString canonicalName(const QString& name);
QStringList names();

} // namespace audioeditor::effects::EffectCatalog
