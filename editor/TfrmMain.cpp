#include "editor/TfrmMain.h"

#include <QMenuBar>

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane Audio Editor"));
    resize(800, 543);
    setMinimumSize(640, 440);
    for (const char* menu : {"File", "Edit", "View", "Effects", "Filters", "Play", "Help"})
        menuBar()->addMenu(QString::fromLatin1(menu));
}
