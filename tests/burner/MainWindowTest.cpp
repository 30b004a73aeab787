// The main window as the program creates it: captions, columns, commands with their
// shortcuts and menus, the commands whose windows come later, sibling programs and help.
#include "BurnerFixture.h"
#include "burner/CompilationListView.h"
#include "common/ProgramPaths.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using burnertest::BurnerFixture;

namespace {

// "Menu/Entry" for every entry of the menu bar, with its shortcut when it has one.
QStringList menuEntries(QMenuBar* bar)
{
    // Separators are skipped. '&' is removed from menu titles only, and the shortcut is appended
    // as QKeySequence text.
    QStringList entries;
    for (QAction* menu : bar->actions()) {
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->isSeparator())
                continue;
            QString text = menu->text().remove('&') + '/' + entry->text();
            if (!entry->shortcut().isEmpty())
                text += " (" + entry->shortcut().toString() + ')';
            entries << text;
        }
    }
    return entries;
}

} // namespace

TEST(MainWindow, CaptionColumnsMenusAndCommands)
{
    BurnerFixture f;
    Tmain& main = f.main();
    EXPECT_EQ(main.windowTitle(), "Orvane CD Burner");
    QTreeWidgetItem* header = main.lvwAudioTracks->headerItem();
    // The number column has an empty header.
    EXPECT_EQ(header->text(0), "");
    EXPECT_EQ(header->text(1), "Title");
    EXPECT_EQ(header->text(2), "Time");
    EXPECT_EQ(header->text(3), "File Name");
    EXPECT_TRUE(main.audiocd_radio->isChecked());
    EXPECT_EQ(main.mp3cd_radio->text(), "MP3 CD");
    EXPECT_EQ(main.cmd_eject->text(), "Eject Tray");
    EXPECT_EQ(main.cmd_close_tray->text(), "Close Tray");
    EXPECT_EQ(main.cmd_erase_disc->text(), "Erase Disc");
    EXPECT_FALSE(main.isModified());

    // The full menu bar is checked in order, shortcuts included.
    EXPECT_EQ(menuEntries(main.menuBar()),
              (QStringList{"File/New Playlist (Ctrl+N)", "File/Open Playlist... (Ctrl+O)", "File/Save Playlist (Ctrl+S)",
                           "File/Save Playlist As...", "File/Options (Ctrl+Q)", "File/Exit",
                           "CD Burner/Add Audio File (Ctrl+A)", "CD Burner/Remove Audio File (Ctrl+D)", "CD Burner/First",
                           "CD Burner/Previous", "CD Burner/Next", "CD Burner/Last", "CD Burner/Burn (Ctrl+B)",
                           "CD Burner/ID3 Tag Editor (Ctrl+E)", "Tools/Play (Ctrl+P)", "Tools/Erase CD-RW Disk",
                           "Tools/Export Play List for CD Label Printing", "Tools/***** Orvane CD Ripper *****",
                           "Tools/***** Orvane Audio Editor *****", "Help/Help Contents"}));
    QStringList popup;
    // Separators are left out, so only entry texts in order are compared.
    for (QAction* entry : main.PopupMenu1->actions())
        if (!entry->isSeparator())
            popup << entry->text();
    EXPECT_EQ(popup, (QStringList{"New Playlist", "Open Playlist", "Save", "Save As...",
                                  "Export to txt file for CD Label Printing", "Add", "Remove", "Play"}));

    // The burn, erase and play windows are not part of the program yet.
    for (QAction* waiting : {main.actBurn, main.actEraseDisc, main.actPlay})
        EXPECT_FALSE(waiting->isEnabled()) << waiting->text().toStdString();
    // The write button stays disabled along with the burn command.
    EXPECT_FALSE(main.cmd_begin_write->isEnabled());
    EXPECT_TRUE(main.actOptions->isEnabled());
    EXPECT_TRUE(main.actId3Editor->isEnabled());

    // A save enables nothing by itself; a change enables Save.
    main.addFiles({f.wav("a.wav", 75)});
    EXPECT_TRUE(main.actSave->isEnabled());
}

TEST(MainWindow, SiblingProgramsAndTheHelpDocument)
{
    BurnerFixture f;
    Tmain& main = f.main();
    // The scripted desktop records these starts instead of launching anything. Each path is the
    // program folder joined with the sibling's name.
    main.RipperClick();
    main.AudioEditorClick();
    ASSERT_EQ(f.desktop.startedPrograms.size(), 2u);
    EXPECT_EQ(f.desktop.startedPrograms[0].program, common::joinPath(common::programFolder(), "OrvaneCDRipper"));
    EXPECT_EQ(f.desktop.startedPrograms[1].program, common::joinPath(common::programFolder(), "OrvaneAudioEditor"));

    const QString help = common::joinPath(common::programFolder(), "OrvaneCDBurner.html");
    // The document is removed first so that the first click finds none.
    QFile::remove(help);
    main.HelpContentsClick();  // no document: nothing happens
    EXPECT_TRUE(f.desktop.openedPaths.isEmpty());
    // Once the document exists, the click opens exactly that path.
    testsupport::writeFile(help, "<html></html>");
    main.HelpContentsClick();
    EXPECT_EQ(f.desktop.openedPaths, QStringList{help});
    // Removed again so later tests see the folder as before.
    QFile::remove(help);

    // The program's own folder carries the document.
    EXPECT_TRUE(QFile::exists(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDBurner.html")));
}
