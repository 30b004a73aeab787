#pragma once

#include <QMainWindow>

// The player's single window: playlist, transport, equalizer and effects.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
