#include "ripper/TMainForm.h"

#include <QAction>

// The clone CD wizard of the Tools menu. Disabled until wired.

void TMainForm::wireCloneCommands()
{
    ID_Action_CloneCD->setEnabled(false);
}

void TMainForm::CloneCDClick() {}
