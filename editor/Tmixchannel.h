#pragma once
// "Mix Stereo Channel": four percentages (10 … 100) for mixing the selection's two channels,
// presets 30, 30, 40, 40; created once, it keeps the last choice. OK calls
// Effects.MixChannels (left, left-and-right, right-and-left, right) and closes.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace editor {

class EditorControl;

class Tmixchannel : public QDialog {
    Q_OBJECT
public:
    explicit Tmixchannel(EditorControl& control, QWidget* parent = nullptr);
    QComboBox* cmbLeft;
    QComboBox* cmbRight;
    QComboBox* cmbLeftAndRight;
    QComboBox* cmbRightAndLeft;
    QPushButton* Button1; // "OK"
    QPushButton* Button2; // "Cancel"
    void Button1Click();
    void Button2Click();

private:
    EditorControl& m_control;
};

} // namespace editor
