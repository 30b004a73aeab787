#pragma once

// The recorders of this machine: every real CD recorder libburn finds, then the image
// recorder (unless its folder setting is "none").
//
// The drives are scanned once per process, on a thread of their own. listRecorders() waits
// for that scan at most a few seconds; a drive that hangs the scan leaves the list with the
// image recorder alone rather than freezing the window. Call it on the user-interface thread.

#include "cdwriter/Recorder.h"

#include <chrono>
#include <memory>
#include <vector>

namespace cdwriter {

// Waits, at most `limit`, for the one scan of real drives to end; true when it has. libburn
// refuses to write while a scan is going on, so every write waits for it first (on a worker
// thread).
bool waitForDriveScan(std::chrono::milliseconds limit);

std::vector<std::unique_ptr<Recorder>> listRecorders(std::chrono::milliseconds scanLimit = std::chrono::seconds(8));

} // namespace cdwriter
