/*
 * Creates the four programs' main windows under temporary settings and a scripted desktop, and
 * shows each one. It checks the caption and requires a non-empty menu bar on each QMainWindow; any
 * other window must be the player's TForm1. Each window's close() must succeed.
 */
#include "burner/Tmain.h"
#include "editor/TfrmMain.h"
#include "player/TForm1.h"
#include "ripper/TMainForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>

// The player's skinned window has no menu bar: its commands are buttons and the playlist's
// pop-up menu.
TEST(MainWindows, EachShowsItsCaptionAndMenuBarAndCloses)
{
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    qputenv("ORVANE_CD_IMAGES", "");
    struct Case {
        std::unique_ptr<QWidget> window;
        const char* caption;
    };
    // The cases are declared after the settings and the desktop, so the windows are destroyed
    // before them.
    Case cases[] = {
        {std::make_unique<TMainForm>(), "Orvane CD Ripper"},
        {std::make_unique<Tmain>(), "Orvane CD Burner"},
        {std::make_unique<TForm1>(), "Tessaly Ogg Player"},
        {std::make_unique<editor::TfrmMain>(), "Orvane Audio Editor"},
    };
    for (Case& c : cases) {
        c.window->show();
        EXPECT_EQ(c.window->windowTitle(), c.caption);
        if (auto* main = qobject_cast<QMainWindow*>(c.window.get()))
            EXPECT_FALSE(main->menuBar()->actions().isEmpty()) << c.caption;
        else
            EXPECT_NE(qobject_cast<TForm1*>(c.window.get()), nullptr) << c.caption;
        EXPECT_TRUE(c.window->close()) << c.caption;
    }
}
