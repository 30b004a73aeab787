#include "ripper/TMainForm.h"

#include <QAction>

// The CD player and the tray commands. Until they are wired their commands are disabled and
// the device calls do nothing.

void TMainForm::wirePlayerCommands()
{
    for (QAction* a : {ID_Action_Play, ID_Action_Stop, ID_Action_Pause, ID_Action_Resume, ID_Action_Previous,
                       ID_Action_Next, ID_Action_EjectTray, ID_Action_CloseTray})
        a->setEnabled(false);
}

void TMainForm::PlayClick() {}
void TMainForm::StopClick() {}
void TMainForm::PauseClick() {}
void TMainForm::ResumeClick() {}
void TMainForm::PreviousClick() {}
void TMainForm::NextClick() {}
void TMainForm::EjectTrayClick() {}
void TMainForm::CloseTrayClick() {}
void TMainForm::openCdAudioDevice() {}
void TMainForm::closeCdAudioDevice() {}
void TMainForm::stopPlaybackIfPlaying() {}
