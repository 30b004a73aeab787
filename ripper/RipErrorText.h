#pragma once

// How the ripper words a rip failure for the user, and what the Ripping window does after
// showing it. The window and the command line share these texts. Any thread may call them.

#include "ripper/RipJob.h"

#include <QString>

namespace ripper {

QString ripErrorText(const RipError& error);

// What the Ripping window does once the box is answered.
enum class WindowAfterError {
    Close, // closes
    StayOpen, // stays open until STOP
    StayOpenCaptionClose, // stays open, its button captioned "Close"
};
WindowAfterError windowAfter(const RipError& error);

} // namespace ripper
