#pragma once

#include "ripper/RipEngine.h"

class TMainForm;

namespace ripper {

// The rip of what the main window shows: its rows (row k with TOC entry k of the drive
// state), the checked format, the output folder, the disc fields, the settings and the open
// drive handle. The progress window and the headless command take their job from here.
RipJob ripJobFromMainForm(const TMainForm& form);

} // namespace ripper
