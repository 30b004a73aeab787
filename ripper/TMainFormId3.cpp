#include "ripper/TMainForm.h"

#include "ripper/Tid3editor.h"

#include <QAction>

// The ID3 tag editor of the Tools menu and the side button.

void TMainForm::wireId3Commands()
{
    ID_Action_Id3Editor->setEnabled(true);
}

void TMainForm::Id3EditorClick()
{
    if (windows.id3editor)
        windows.id3editor->exec();
}
