#pragma once

#include <QMainWindow>

// The burner's main window: the compilation list and its commands.
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
};
