#pragma once

// The AccurateRip side of a rip: where each track stands on the disc for the checksums, and
// the lookup of the whole rip once its tracks are saved.
//
// - accurateRipPlace() says whether a TOC entry is the disc's first track or its last audio
//   track (the sums skip their outer frames) and its index in the database's track list.
// - checkAccurately() asks the server (bounded: AccurateRipLookup.h) and fills every report's
//   verdict; it never fails the rip: a server that cannot be asked gives "Not in database" for
//   every track and says why in `lookup`. So does a lookup `stop` calls off (STOP while it
//   waits): it ends within a twentieth of a second, as "not looked up, stopped by the user".
// - Blocking; the rip's worker calls it.

#include "ripper/RipJob.h"

#include <functional>
#include <vector>

namespace ripper {

struct AccurateRipPlace {
    bool first = false;
    bool last = false;
    int index = -1; // among the disc's audio tracks; -1 for no audio track
};
AccurateRipPlace accurateRipPlace(const CDToc& toc, int tocIndex);

// Fills the verdicts of `reports` (tracks of `job`, found by caption) and returns what the
// lookup came to: "found", "not in database", "failed: <reason>" or "not looked up, stopped by
// the user".
QString checkAccurately(const RipJob& job, std::vector<TrackReport>& reports, const std::function<bool()>& stop = {});

} // namespace ripper
