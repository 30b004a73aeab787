#include "ripper/TMainForm.h"

// Shows the progress window, which rips the checked rows as soon as it is shown.
void TMainForm::showRipProgress()
{
    // Not wired yet: the checks of the rip command have run and the output folder exists.
}
