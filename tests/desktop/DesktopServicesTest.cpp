/*
 * Tests the desktop services seam. Constructing a testsupport::ScriptedDesktop makes services()
 * return it; its queued answers go to message boxes and file dialogs in order, and every request
 * is recorded on it. Destroying it brings back the services that were active before. The splash
 * window must be frameless and paint a picture with more than one colour.
 */
#include "desktop/DesktopServices.h"
#include "desktop/SplashWindow.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace desktop;

TEST(DesktopServices, ScriptedDoubleRecordsAndAnswersEveryRequest)
{
    testsupport::ScriptedDesktop scripted;
    scripted.answerBoxes({MessageResult::No});
    scripted.answerFiles({"/music/a.mp3"});

    EXPECT_EQ(showMessage("Delete it?", "", MessageIcon::Question, MessageButtons::YesNo), MessageResult::No);
    // The scripted answers are used up, so this one-button box returns Ok.
    EXPECT_EQ(showMessage("Done"), MessageResult::Ok);
    EXPECT_EQ(services().openFileName("Open", "/music", "MP3 (*.mp3)"), "/music/a.mp3");
    EXPECT_EQ(services().folderName("Select a directory", "/"), ""); // unscripted: cancelled
    // Recorded as a path under the application's own folder, not started.
    startSiblingProgram("OrvaneCDBurner");

    ASSERT_EQ(scripted.boxes.size(), 2u);
    EXPECT_EQ(scripted.boxes[0].text, "Delete it?");
    EXPECT_EQ(scripted.boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(scripted.boxes[1].caption, "");
    EXPECT_EQ(scripted.dialogCaptions, QStringList({"Open", "Select a directory"}));
    ASSERT_EQ(scripted.startedPrograms.size(), 1u);
    EXPECT_TRUE(scripted.startedPrograms[0].program.endsWith("/OrvaneCDBurner"));
    EXPECT_TRUE(scripted.startedPrograms[0].program.startsWith(QApplication::applicationDirPath()));
}

TEST(DesktopServices, UninstalledDoubleRestoresTheRealDesktop)
{
    DesktopServices* real = &services();
    {
        testsupport::ScriptedDesktop scripted;
        // Only while the double exists.
        EXPECT_EQ(&services(), &scripted);
    }
    EXPECT_EQ(&services(), real);
}

TEST(SplashWindow, IsBorderlessAndPaintsItsPicture)
{
    SplashWindow splash("Orvane CD Ripper", QColor(0x2b, 0x5f, 0x9e));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    splash.showAndPaint();
    const QImage picture = splash.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Not a blank window: the picture has more than one colour.
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(picture.width() - 5, picture.height() - 5));
    splash.close();
}
