#pragma once

#include <QMainWindow>

// The ripper's main window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    void FormCreate();
};
