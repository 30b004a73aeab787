#pragma once
// "Set RAW Format": rate, compression (16-bit PCM, 8-bit A-Law, 8-bit mu-Law) and channels of
// a headerless file about to be opened.
#include "editor/ChoiceLists.h"
#include "editor/FormatQuestionDialog.h"

namespace editor {

class TfrmRaw : public FormatQuestionDialog {
    Q_OBJECT
public:
    explicit TfrmRaw(EditorControl& control, QWidget* parent = nullptr);
    FrequencyGroup* rgFrequency;
    std::vector<QRadioButton*> rbCompression; // 16-bit PCM, 8-bit A-Law, 8-bit mu-Law
    std::vector<QRadioButton*> rbChannels;    // Mono, Stereo

protected:
    bool giveFormat() override;
};

} // namespace editor
