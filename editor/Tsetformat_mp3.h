#pragma once
// The Convert Sample Type dialog for MP3 files: OK gives the chosen frequency, bitrate and
// channels to the control's FileFormat and re-encodes the current file.
#include "editor/LossyFormatDialog.h"

namespace editor {

class Tsetformat_mp3 : public LossyFormatDialog {
    Q_OBJECT
public:
    explicit Tsetformat_mp3(EditorControl& control, QWidget* parent = nullptr);

protected:
    bool formatStep() override;
};

} // namespace editor
