#pragma once
// The Convert Sample Type dialog for WMA files: one list of 51 encoding profiles, preset the
// 15th; OK gives the profile's number (position + 1) to the control and re-encodes the file.
#include "editor/ConvertDialog.h"

#include <QComboBox>

namespace editor {

class Tsetformat_wma : public ConvertDialog {
    Q_OBJECT
public:
    static const QStringList& profiles();

    explicit Tsetformat_wma(EditorControl& control, QWidget* parent = nullptr);
    QComboBox* cmbProfile;

protected:
    bool formatStep() override;
};

} // namespace editor
