#pragma once

#include <QMainWindow>

// The editor's main window, built around the editing control.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};
