#include "ripper/TMainForm.h"

#include "ripper/TRipPropressForm.h"

// Shows the progress window, which rips the checked rows as soon as it is shown.
void TMainForm::showRipProgress()
{
    if (windows.ripProgress)
        windows.ripProgress->exec();
}
