/*
 * Tests the erase dialog driven through BurnWindowFixture: each test picks the last recorder in
 * the burn window, opens the erase window, sets the recorder's disc state and clicks Erase. The
 * tests then check the dialog's texts and buttons, the message boxes recorded in f.desktop.boxes
 * and the writer's state. They also cover whether a write error is routed to the burn window or to
 * the erase window, depending on whether an erase is running.
 */
#include "BurnWindowFixture.h"

#include "burner/Terase.h"
#include "burner/Twrite.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/TCDWriterXP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using burnwintest::BurnWindowFixture;
using desktop::MessageIcon;
using DiscState = cdwriter::ImageRecorder::DiscState;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

burner::Terase& shownWithImageRecorder(BurnWindowFixture& f)
{
    Twrite& w = f.write();
    // Selects the last device entry and calls cboDevicesClick directly, so the selection takes
    // effect before the erase window is fetched and shown.
    w.cboDevices->setCurrentIndex(w.cboDevices->count() - 1);
    w.cboDevicesClick();
    burner::Terase& e = f.erase();
    e.show();
    return e;
}

TEST(EraseWindow, ClosedDiscBecomesBlankAndTheWindowCloses)
{
    BurnWindowFixture f;
    burner::Terase& e = shownWithImageRecorder(f);
    EXPECT_EQ(s(e.windowTitle()), "Erase CD-RW Disc");
    EXPECT_EQ(s(e.heading->text()), "Erase CD-Rewritable  Disc");
    EXPECT_TRUE(e.chkQuikErase->isChecked());
    // Closed is the disc state the erase accepts; the refusal cases below use WriteOnce and
    // Absent.
    f.recorder().setDiscState(DiscState::Closed);

    bool sawErasing = false;
    // The lambda runs mid-erase, so it checks that both buttons are disabled and that reject()
    // leaves the window visible while erasing.
    QObject::connect(&f.writer(), &cdwriter::TCDWriterXP::OnErasingDisc, &e, [&] {
        sawErasing = true;
        EXPECT_EQ(s(e.status->text()), "Erasing Disc...Please Wait!");
        EXPECT_FALSE(e.cmdErase->isEnabled());
        EXPECT_FALSE(e.cmdCancel->isEnabled());
        e.reject();  // an erase cannot be left
        EXPECT_TRUE(e.isVisible());
    });
    // The checkbox starts checked, so this runs the erase with quick erase turned off.
    e.chkQuikErase->setChecked(false);
    e.cmdEraseClick();
    // Blocks until the writer's run ends, so the checks below see the finished state.
    f.waitForRunEnd();
    EXPECT_TRUE(sawErasing);
    EXPECT_EQ(s(e.status->text()), "Erase operation complete!");
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].text), "Erase Completed!");
    EXPECT_EQ(s(f.desktop.boxes[0].caption), "Complete");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(e.isErasing());
    // A completed erase leaves the writer reporting an empty disc.
    EXPECT_EQ(f.writer().GetDiscStatus(), cdwriter::DiscStatusEmpty);
}

TEST(EraseWindow, RefusalsCloseTheWindow)
{
    const struct {
        DiscState disc;
        const char* message;
    } cases[] = {
        {DiscState::WriteOnce, "Disc is not a Re-Writable disc."},
        {DiscState::Absent, "Disc is not a Re-Writable disc."},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps f.desktop.boxes holding only that case's message.
        BurnWindowFixture f;
        burner::Terase& e = shownWithImageRecorder(f);
        f.recorder().setDiscState(c.disc);
        e.cmdEraseClick();
        ASSERT_EQ(f.desktop.boxes.size(), 1u);
        EXPECT_EQ(s(f.desktop.boxes[0].text), c.message);
        EXPECT_EQ(s(f.desktop.boxes[0].caption), "Error");
        EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
        EXPECT_FALSE(e.isVisible());
        // A refused erase starts no run on the writer.
        EXPECT_FALSE(f.writer().IsBusy());
    }
}

TEST(EraseWindow, WriteErrorsGoToTheEraseWindowOnlyWhileAnEraseRuns)
{
    BurnWindowFixture f;
    burner::Terase& e = shownWithImageRecorder(f);
    Twrite& w = f.write();

    // No erase going: the burn window takes the error.
    emit f.writer().OnWriteError(9, 0);
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].text), "Unknown writing error.");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Warning);
    // With no erase running, the burn window's status shows the error as well as the message box.
    EXPECT_EQ(s(w.status->text()), "A write error occurred..");

    // An erase started: its error is the erase window's, which stays open and usable.
    f.desktop.boxes.clear();
    // Cleared so the later check can show that the erase error did not reach the burn window.
    w.status->clear();
    f.recorder().setDiscState(DiscState::Closed);
    e.cmdEraseClick();
    ASSERT_TRUE(e.isErasing());
    // Write code 3 carries a device code, so the text ends with that code in parentheses.
    emit f.writer().OnWriteError(3, 1036);
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(s(f.desktop.boxes[0].text), "The disc could not be erased (1036).");
    EXPECT_EQ(s(f.desktop.boxes[0].caption), "Error");
    EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(w.status->text().isEmpty());
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.cmdErase->isEnabled());
    EXPECT_TRUE(e.cmdCancel->isEnabled());
    // The error ends the erase state, but the dialog stays open with both buttons enabled again.
    EXPECT_FALSE(e.isErasing());
    // Lets the run started by cmdEraseClick finish before the fixture is destroyed.
    f.waitForRunEnd();
}

} // namespace
