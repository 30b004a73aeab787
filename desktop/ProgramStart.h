#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace desktop {

struct ProgramInfo {
    QString executableName;  // "OrvaneCDRipper"
    QString title;           // application title, "Orvane CD Ripper"
    QString summary;         // one line for --help
    QColor splashColour;     // the splash picture's colour
    QStringList extraHelp;   // further --help lines (the program's own command-line modes)
};

// The suite's version, as --version prints it.
QString suiteVersion();

// Answers --help and --version on the console. Returns the exit code when one of them was
// given (the program then ends), nothing otherwise.
std::optional<int> answerInfoOptions(int argc, char** argv, const ProgramInfo& info);

// The start-up every program with a splash window shares: the splash is created, shown and
// painted; the application title is set; createWindows() builds the main window and every
// secondary window (owned by the caller) and returns the main window, which is shown; the
// splash is closed and freed; the event loop runs. Needs a QApplication.
int runWithSplash(const ProgramInfo& info, const std::function<QWidget*()>& createWindows);

} // namespace desktop
