#pragma once
// "Options": file buffer size, sound devices and the nineteen depth values, on three pages,
// with "Default", "OK" and "Cancel". Shown, it loads from settings.ini and the control's
// devices; OK checks the Insert Silence box first (a value that is not an integer keeps the
// dialog open with a message and stores nothing), then applies and stores everything in
// order; Default only sets the controls; Cancel stores nothing.
#include "editor/EditorControl.h"
#include "editor/EditorSettings.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>

namespace editor {


class Toptions : public QDialog {
    Q_OBJECT
public:
    Toptions(EditorControl& control, EditorSettings& settings, QWidget* parent = nullptr);

    QTabWidget* pages;
    QComboBox* cmbFileBuffer;
    QComboBox* cmbOutputDevice;
    QComboBox* cmbInputDevice;
    QLineEdit* edtInsertSilence;
    // The lists of the depth values after Insert Silence, in Depth order (index = Depth - 1).
    std::array<QComboBox*, kDepthCount - 1> cmbDepth{};
    QPushButton* Button1; // "Default"
    QPushButton* Button2; // "OK"
    QPushButton* Button3; // "Cancel"

    QComboBox* depthList(Depth depth) { return cmbDepth[size_t(depth) - 1]; }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDeviceList(QComboBox& list, EditorControl::DeviceObject& device);
    EditorControl& m_control;
    EditorSettings& m_settings;
};

} // namespace editor
