// Rename and Batch Rename of the main window's track rows, through the menu commands.
#include "ripper/Tbatchrename.h"
#include "ripper/Trename.h"

#include "TestDiscs.h"
#include "WhileModal.h"
#include "ripper/RipperWindows.h"
#include "ripper/TMainForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using rippertest::whileModal;

namespace {

// The twelve-track disc read into the main window, rows named Track-01.mp3 ... Track-12.mp3.
struct Fixture {
    // Members are built in declaration order before this body runs, so the settings file is
    // written before the windows exist. The main form is then built against the settings already
    // on disk.
    Fixture()
    {
        temp.writeIni("[general]\ncddb_automatically=0\n");
        windows = std::make_unique<RipperWindows>();
        // The rows come from the twelve-track image that `drives` names. They are read once here,
        // so every test starts with Track-01.mp3 to Track-12.mp3 in the Save As column.
        main().GetTrackList();
    }
    TMainForm& main() { return windows->mainForm(); }
    // Dereferences the dialog the main form holds, with no null check. Both dialogs are expected
    // to exist once the windows are made.
    Trename& rename() { return *main().windows.rename; }
    Tbatchrename& batch() { return *main().windows.batchRename; }
    // The Save As column of every top-level row, in list order. Tests compare whole lists, so a
    // change to any row shows up, not only to the row they renamed.
    QStringList names()
    {
        QStringList texts;
        for (int k = 0; k < main().ListView1->topLevelItemCount(); ++k)
            texts << main().ListView1->topLevelItem(k)->text(TMainForm::ColumnSaveAs);
        return texts;
    }
    // Clears the selection first, because selecting a row only adds to what is already selected.
    // Afterwards the given row is the only one selected until a test selects more.
    void selectOnly(int row)
    {
        main().ListView1->clearSelection();
        main().ListView1->topLevelItem(row)->setSelected(true);
    }
    // The check state of each row in the number column. Tests take it before and after a rename to
    // show that renaming leaves the checks as they were.
    std::vector<Qt::CheckState> checks()
    {
        std::vector<Qt::CheckState> states;
        for (int k = 0; k < main().ListView1->topLevelItemCount(); ++k)
            states.push_back(main().ListView1->topLevelItem(k)->checkState(TMainForm::ColumnNo));
        return states;
    }

    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    // One image, the twelve-track disc's cue sheet, stands in the drive list while the fixture
    // lives.
    rippertest::DriveImages drives{{rippertest::twelveTrackDisc().cuePath()}};
    // Held by pointer so it is made in the body after the settings file is written. Declared last,
    // so it is destroyed first, while the image and settings still exist.
    std::unique_ptr<RipperWindows> windows;
};

// stem1 ... stem9, or stem01 ... stem12 in a list of ten rows or more.
QStringList numbered(const QString& stem, const QString& extension, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << stem + QStringLiteral("%1").arg(i, count >= 10 ? 2 : 1, 10, QLatin1Char('0')) + extension;
    return names;
}

} // namespace

// The Rename caption is expected with its trailing blank. OK must be the default button, so Enter
// accepts the dialog.
TEST(Rename, WindowsHaveTheirCaptionsAndButtons)
{
    Fixture f;
    EXPECT_EQ(f.rename().windowTitle(), "Rename ");
    EXPECT_EQ(f.batch().windowTitle(), "Batch Rename");
    // The two dialogs have different types, so each is cast to QDialog* to form one initializer
    // list.
    for (QDialog* window : {static_cast<QDialog*>(&f.rename()), static_cast<QDialog*>(&f.batch())}) {
        const auto buttons = window->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), "OK");
        EXPECT_TRUE(buttons[0]->isDefault());
        EXPECT_EQ(buttons[1]->text(), "Cancel");
        EXPECT_EQ(window->parentWidget(), &f.main());
    }
    EXPECT_TRUE(f.batch().filename->text().isEmpty());
    // Both commands sit in the "CD Ripper" menu and the track list's pop-up menu.
    for (QAction* command : {f.main().ID_Action_Rename, f.main().ID_Action_BatchRename}) {
        EXPECT_TRUE(command->isEnabled());
        EXPECT_TRUE(f.main().popupMenu->actions().contains(command));
    }
}

// Each case picks a format through a pointer to the main form's radio-button member and types a
// title. It then expects the stored name: '.', '/', ':', '?' and '&' each become '-', and the
// format's extension is added. An empty title leaves only the extension.
TEST(Rename, ShowsTheSelectedNameWithoutItsExtensionAndStoresASafeName)
{
    struct Case {
        const char* typed;
        QRadioButton* TMainForm::*format;
        const char* stored;
    };
    const Case cases[] = {
        {"My.Song", &TMainForm::mp3check, "My-Song.mp3"},
        {"AC/DC: Back in Black?", &TMainForm::wavcheck, "AC-DC- Back in Black-.wav"},
        {"Rock & Roll", &TMainForm::oggcheck, "Rock - Roll.ogg"},
        {"", &TMainForm::mp3check, ".mp3"},
    };
    for (const Case& c : cases) {
        Fixture f;
        (f.main().*c.format)->click();
        // Row 0 is checked so the comparison of checks sees a mix of states, not only the default.
        f.main().ListView1->topLevelItem(0)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
        const auto checksBefore = f.checks();
        // Row 2 is the third track, so the dialog should offer "Track-03".
        f.selectOnly(2);
        // Only the selected row's name may change; every other entry stays as read.
        QStringList expected = f.names();
        expected[2] = QString::fromUtf8(c.stored);
        QString shown;
        // whileModal is expected true here and false where no row is selected, so its result tells
        // whether the dialog opened. The second lambda acts while the dialog is up.
        EXPECT_TRUE(whileModal(f.rename(), [&] { f.main().ID_Action_Rename->trigger(); }, [&] {
            shown = f.rename().filename->text();
            f.rename().filename->setText(QString::fromUtf8(c.typed));
            // Button1 accepts, so the typed text is stored in the row.
            f.rename().Button1->click();
        }));
        // The dialog shows the row's name without its ".mp3".
        EXPECT_EQ(shown, "Track-03") << c.typed;
        EXPECT_EQ(f.names(), expected) << c.typed;
        EXPECT_EQ(f.checks(), checksBefore);
    }
}

TEST(Rename, WorksOnTheFirstSelectedRowAndCancelChangesNothing)
{
    Fixture f;
    // Rows 7 and 4 end up selected, 7 first. The dialog shows "Track-05", so the row it uses is
    // the first selected in list order, not the first one selected in time.
    f.selectOnly(7);
    f.main().ListView1->topLevelItem(4)->setSelected(true);
    const QStringList before = f.names();
    QString shown;
    EXPECT_TRUE(whileModal(f.rename(), [&] { f.main().RenameClick(); }, [&] {
        shown = f.rename().filename->text();
        f.rename().filename->setText(QStringLiteral("Other"));
        // Button2 cancels: "Other" is dropped and every name stays as it was.
        f.rename().Button2->click();
    }));
    EXPECT_EQ(shown, "Track-05");
    EXPECT_EQ(f.names(), before);
}

TEST(Rename, CommandsDoNothingWithoutASelectedRow)
{
    Fixture f;
    f.main().ListView1->clearSelection();
    const QStringList before = f.names();
    // With no second lambda nothing acts in the dialog. A false result shows that neither command
    // opened its dialog.
    EXPECT_FALSE(whileModal(f.rename(), [&] { f.main().ID_Action_Rename->trigger(); }));
    EXPECT_FALSE(whileModal(f.batch(), [&] { f.main().ID_Action_BatchRename->trigger(); }));
    EXPECT_EQ(f.names(), before);

    // An empty list has no selected row either.
    f.main().ListView1->clear();
    // After clear() the list has no rows, so nothing can be selected and the batch dialog stays
    // shut.
    EXPECT_FALSE(whileModal(f.batch(), [&] { f.main().BatchRenameClick(); }));
}

TEST(BatchRename, NumbersEveryRowFromOneAndKeepsTheText)
{
    Fixture f;
    // Twelve rows make the numbers two digits wide, which the later expectations rely on.
    ASSERT_EQ(f.main().ListView1->topLevelItemCount(), 12);
    for (int k : {1, 4, 11})
        f.main().ListView1->topLevelItem(k)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
    const auto checksBefore = f.checks();
    // One row is selected, yet every row is renamed. The selection only enables the command, as
    // the test with no selection shows.
    f.selectOnly(5);

    EXPECT_TRUE(whileModal(f.batch(), [&] { f.main().ID_Action_BatchRename->trigger(); }, [&] {
        f.batch().filename->setText(QStringLiteral("Song"));
        f.batch().Button1->click();
    }));
    // Numbers run from 01 by list position, whatever was selected or checked.
    EXPECT_EQ(f.names(), numbered(QStringLiteral("Song"), QStringLiteral(".mp3"), 12));
    EXPECT_EQ(f.names()[0], "Song01.mp3");
    EXPECT_EQ(f.names()[9], "Song10.mp3");
    EXPECT_EQ(f.checks(), checksBefore);

    // The next use starts with the text typed before; WAV names end in .wav.
    f.main().wavcheck->click();
    QString shown;
    EXPECT_TRUE(whileModal(f.batch(), [&] { f.main().BatchRenameClick(); }, [&] {
        shown = f.batch().filename->text();
        f.batch().filename->setText(QStringLiteral("Live.Take"));
        f.batch().Button1->click();
    }));
    // The field starts with "Song", the text accepted last time.
    EXPECT_EQ(shown, "Song");
    // The '.' in "Live.Take" becomes '-' as in single renames.
    EXPECT_EQ(f.names(), numbered(QStringLiteral("Live-Take"), QStringLiteral(".wav"), 12));

    // Cancel changes nothing; an empty stem gives bare numbers.
    EXPECT_TRUE(whileModal(f.batch(), [&] { f.main().BatchRenameClick(); }, [&] {
        // The field is emptied and then cancelled. The names, and the text offered next time, are
        // not taken from it.
        f.batch().filename->clear();
        f.batch().Button2->click();
    }));
    EXPECT_EQ(f.names(), numbered(QStringLiteral("Live-Take"), QStringLiteral(".wav"), 12));
    EXPECT_TRUE(whileModal(f.batch(), [&] { f.main().BatchRenameClick(); }, [&] {
        // An empty stem accepted with OK gives names of digits and the extension only: 01.wav to
        // 12.wav.
        f.batch().filename->clear();
        f.batch().Button1->click();
    }));
    EXPECT_EQ(f.names(), numbered(QString(), QStringLiteral(".wav"), 12));
    EXPECT_EQ(f.checks(), checksBefore);
}
