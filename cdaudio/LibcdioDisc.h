#pragma once

// Real CD drives as disc sources carried by libcdio. libcdio's own diagnostics are kept off
// the user's terminal. No image reaches libcdio here: images are read by our own parsers (the
// verified reads of ParanoiaReader.h open what libcdio opens, images only in tests).

#include "cdaudio/DiscSource.h"

#include <utility>

namespace cdaudio {

struct RealDrive {
    std::string device;          // e.g. /dev/sr0
    std::string identification;  // vendor, model and revision
};

// Every CD drive of the machine, in libcdio's order. Empty when there is none.
std::vector<RealDrive> listRealDrives();

// Opens a real drive by its device path. Null when the device cannot be opened.
std::unique_ptr<DiscSource> openRealDrive(const std::string& device);

// Routes libcdio's log messages away from stderr; safe to call often.
void silenceLibcdio();

}  // namespace cdaudio
