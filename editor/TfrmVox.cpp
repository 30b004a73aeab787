/*
 * Asks only for the sample rate of a VOX file and hands the frequency group's choice to
 * FileFormat.SetVoxRate.
 */
#include "editor/TfrmVox.h"

#include "editor/EditorControl.h"

namespace editor {

TfrmVox::TfrmVox(EditorControl& control, QWidget* parent)
    : FormatQuestionDialog(control, QStringLiteral("Set VOX Format"), parent)
{
    rgFrequency = new FrequencyGroup(this);
    body()->addWidget(rgFrequency);
}

bool TfrmVox::giveFormat() { return m_control.FileFormat.SetVoxRate(rgFrequency->frequency()); }

} // namespace editor
