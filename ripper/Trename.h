#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TMainForm;

// The row Rename works on: the first selected row of the track list, or -1 when none is.
int selectedTrackRow(const QTreeWidget* list);

// Renames the output file of the selected track row. The edit shows the row's name without its
// extension; OK stores the typed name, made safe for a file name, with the checked format's
// extension.
class Trename : public QDialog {
    Q_OBJECT
public:
    explicit Trename(TMainForm& mainForm, QWidget* parent = nullptr);

    void FormShow();     // the edit takes the selected row's name without its extension
    void Button1Click(); // OK
    void Button2Click(); // Cancel

    QLineEdit* filename = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainForm& m_main;
    int m_row = -1;  // the row shown, fixed while the window is up
};
