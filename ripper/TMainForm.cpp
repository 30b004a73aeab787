#include "ripper/TMainForm.h"

#include <QMenuBar>

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane CD Ripper"));
    resize(640, 480);
    menuBar()->addMenu(QStringLiteral("File"));
    menuBar()->addMenu(QStringLiteral("CD Ripper"));
    menuBar()->addMenu(QStringLiteral("CD Player"));
    menuBar()->addMenu(QStringLiteral("Tools"));
    menuBar()->addMenu(QStringLiteral("Help"));
    FormCreate();
}

void TMainForm::FormCreate()
{
}
