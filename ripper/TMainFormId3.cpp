#include "ripper/TMainForm.h"

#include <QAction>

// The ID3 tag editor of the Tools menu. Disabled until wired.

void TMainForm::wireId3Commands()
{
    ID_Action_Id3Editor->setEnabled(false);
}

void TMainForm::Id3EditorClick() {}
