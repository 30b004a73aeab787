#include "ripper/TMainForm.h"

#include <QAction>

// Rename and batch rename of the rows' output names. Disabled until wired.

void TMainForm::wireRenameCommands()
{
    ID_Action_Rename->setEnabled(false);
    ID_Action_BatchRename->setEnabled(false);
}

void TMainForm::RenameClick() {}
void TMainForm::BatchRenameClick() {}
