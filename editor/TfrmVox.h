#pragma once
// "Set VOX Format": the sample rate of a VOX file about to be opened.
#include "editor/ChoiceLists.h"
#include "editor/FormatQuestionDialog.h"

namespace editor {

class TfrmVox : public FormatQuestionDialog {
    Q_OBJECT
public:
    explicit TfrmVox(EditorControl& control, QWidget* parent = nullptr);
    FrequencyGroup* rgFrequency;

protected:
    bool giveFormat() override;
};

} // namespace editor
