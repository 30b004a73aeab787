#include "burner/Tmain.h"

#include <QMenuBar>

Tmain::Tmain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane CD Burner"));
    resize(760, 480);
    menuBar()->addMenu(QStringLiteral("File"));
    menuBar()->addMenu(QStringLiteral("Edit"));
    menuBar()->addMenu(QStringLiteral("Tools"));
    menuBar()->addMenu(QStringLiteral("Help"));
}
