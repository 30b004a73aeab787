#include "ripper/TMainForm.h"

#include "ripper/Tbatchrename.h"
#include "ripper/Trename.h"

#include <QAction>

// Rename and batch rename of the rows' output names, from the "CD Ripper" menu and the track
// list's pop-up menu. Both need a selected row; without one the command does nothing.

void TMainForm::wireRenameCommands()
{
    ID_Action_Rename->setEnabled(true);
    ID_Action_BatchRename->setEnabled(true);
}

void TMainForm::RenameClick()
{
    if (windows.rename && selectedTrackRow(ListView1) >= 0)
        windows.rename->exec();
}

void TMainForm::BatchRenameClick()
{
    if (windows.batchRename && selectedTrackRow(ListView1) >= 0)
        windows.batchRename->exec();
}
