#pragma once

// The recorders of this machine: every real recorder libburn finds, then the image recorder
// (unless its folder setting is "none"). Called on the user-interface thread; the scan of real
// drives is bounded in time, so a hanging drive cannot freeze the window.

#include "cdwriter/Recorder.h"

#include <memory>
#include <vector>

namespace cdwriter {

std::vector<std::unique_ptr<Recorder>> listRecorders();

} // namespace cdwriter
