#pragma once

// BurnRun: the part of a write every libburn drive shares, real recorder or the stdio:
// pseudo-drive of the image recorder. It takes a grabbed drive and a prepared disc, writes it,
// and turns libburn's progress into the control's track, status and closing notices.
//
// - Runs on the write job's worker thread and returns when the drive is idle again.
// - Cancelling (progress.isCancelled()) asks libburn to stop; the run then ends Cancelled.
// - A run libburn reports as failed ends with a device error whose detail text holds
//   libburn's own messages.
// - Each track gets its start, at least its final status and its closing notice, and the disc
//   one closing notice, even when the drive is faster than the polling.

#include "cdwriter/Recorder.h"

#include <vector>

namespace burn {
struct burn_disc;
struct burn_drive;
}

namespace cdwriter {

struct BurnLayout {
    std::vector<int> trackBlocks;   // per track, in the drive's blocks
    bool audio = false;             // audio CD: session-at-once with the standard pregap
};

RunOutcome runBurn(burn::burn_drive* drive, burn::burn_disc* disc, const BurnLayout& layout, const WriteSettings& settings,
                   WriteProgress& progress);

// Writes one data track to the drive at libburn `address` ("/dev/sr0", "stdio:/path"): grabs
// it, writes through a fifo, releases it. The shared data path of real and image recorders.
RunOutcome burnDataTrack(const QByteArray& address, DataTrackFeed& track, const WriteSettings& settings,
                         WriteProgress& progress);

// libburn's queued messages of severity SORRY and above, oldest first; the queue is emptied.
QString takeBurnMessages();

} // namespace cdwriter
