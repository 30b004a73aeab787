#include "player/TForm1.h"

#include <QMenuBar>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tessaly Ogg Player"));
    resize(480, 360);
    menuBar()->addMenu(QStringLiteral("File"));
    menuBar()->addMenu(QStringLiteral("Play"));
    menuBar()->addMenu(QStringLiteral("Help"));
}
