#include "ripper/TMainForm.h"

// The CDDB lookup of the disc in the selected drive.
void TMainForm::get_cddb()
{
    // Not wired yet: the disc keeps its unknown texts and Track-NN names.
}
