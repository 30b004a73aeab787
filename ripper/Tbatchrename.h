#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TMainForm;

// Names the output files of all track rows after one stem: stem1, stem2, ... with the checked
// format's extension. The edit keeps its text from one use to the next.
class Tbatchrename : public QDialog {
    Q_OBJECT
public:
    explicit Tbatchrename(TMainForm& mainForm, QWidget* parent = nullptr);

    void Button1Click(); // OK
    void Button2Click(); // Cancel

    QLineEdit* filename = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel

private:
    TMainForm& m_main;
};
