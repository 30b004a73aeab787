#pragma once
// The editor's windows over a fresh settings folder and a scripted desktop. Dialogs the main
// window shows modally are shown modelessly instead and handed to onDialog, which plays the
// user's part; what it leaves open is closed as cancelled.
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"
#include "editor/EditorWindows.h"
#include "editor/TfrmMain.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace editortest {

class EditorFixture : public ::testing::Test {
protected:
    // Creates the windows (after the test has written the settings it wants).
    void start();
    editor::TfrmMain& main() { return windows->mainWindow(); }
    editor::EditorControl& control() { return main().AudioEditor1; }
    QStringList boxTexts() const;
    // A document of `seconds` of stereo silence at 44100 Hz, made as a user would: New, then
    // Insert Silence with that depth.
    void makeDocument(int seconds);
    // The same, then filled with sound: left a 440 Hz tone swelling and fading, right a sweep
    // from 200 Hz to 6 kHz at half level, so both views have something to draw.
    void makeToneDocument(int seconds);
    // The peak of channel `channel` (0-based) over [fromSeconds, toSeconds).
    float peak(int channel, double fromSeconds, double toSeconds);
    void select(double fromSeconds, double toSeconds);
    // Returns when no long operation (effect, Mix, Reverse) runs any more.
    void waitForOperation();
    // The three position fields and the time display.
    QStringList positionTexts();

    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    std::unique_ptr<editor::EditorWindows> windows;
    std::function<void(QDialog&)> onDialog;
    QStringList dialogsShown;
};

} // namespace editortest
