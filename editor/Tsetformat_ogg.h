#pragma once
// The Convert Sample Type dialog for Ogg Vorbis files (the frequency list names 96000 twice, as users know it): OK gives the chosen frequency, bitrate and
// channels to the control's FileFormat and re-encodes the current file.
#include "editor/LossyFormatDialog.h"

namespace editor {

class Tsetformat_ogg : public LossyFormatDialog {
    Q_OBJECT
public:
    explicit Tsetformat_ogg(EditorControl& control, QWidget* parent = nullptr);

protected:
    bool formatStep() override;
};

} // namespace editor
