#pragma once

// The verdicts of a checked rip, one line per saved track, as the command line prints them and
// the Ripping window shows them: the track number, a tab, the AccurateRip verdict (when the rip
// was looked up) and, with test and copy, a tab and the copy's verdict.
//
//   01<TAB>Accurately ripped (confidence 5)<TAB>Copy OK
//
// Plain data: any thread.

#include "ripper/RipJob.h"

#include <QStringList>

namespace ripper {

// Empty when the rip was neither looked up nor tested.
QStringList ripVerdictLines(const RipResult& result);

} // namespace ripper
