#pragma once
// "Change Style": the wave display's nine colours and its two scales, each change applied to
// the control at once. Nothing is written to settings.ini here; the main window stores the
// look when it closes.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

namespace editor {

class EditorControl;

class Tchange_style : public QDialog {
    Q_OBJECT
public:
    explicit Tchange_style(EditorControl& control, QWidget* parent = nullptr);

    QTabWidget* pages;
    QCheckBox* chHSEnable;
    QCheckBox* chHSGrid;
    QComboBox* cmbHSType;
    QCheckBox* chVSEnable;
    QCheckBox* chVSGrid;
    QComboBox* cmbVSType;
    QComboBox* cmbVSOrien;
    QPushButton* Button3; // scale "Default"
    QListWidget* lstColors;
    QFrame* shpColor;     // the sample box
    QPushButton* btnChangeColor;
    QPushButton* Button1; // colour "Default"
    QPushButton* Button2; // "Close"

    void FormShow();
    void lstColorsClick();
    void btnChangeColorClick();
    void Button1Click();
    void Button3Click();
    void chHSEnableClick();
    void chHSGridClick();
    void cmbHSTypeClick();
    void chVSEnableClick();
    void chVSGridClick();
    void cmbVSTypeClick();
    void cmbVSOrienClick();
    void Button2Click();

    // The colour the sample box shows (a Windows RGB number).
    int sampleColour() const { return m_sample; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int& colourAt(int position);
    void paintSample(int colour);
    void loadScales();
    EditorControl& m_control;
    int m_sample = 0;
    std::optional<QColor> m_lastChosen;
};

} // namespace editor
