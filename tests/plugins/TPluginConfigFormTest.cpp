/*
 * Tests the plug-in configuration dialog and the remembered-plug-ins store against real plug-ins
 * and fixtures copied into a temporary folder, reading every message box back from the scripted
 * desktop's list. FormRig builds the pieces in dependency order: the host over the pulling output
 * and the folder, the ini file, the form over host and ini, and a recorder standing in for the
 * engine window. The form tests drive it through its button handlers and check the box texts in
 * order, the grid cells and what was written to the ini file. The RememberedPlugins tests build a
 * fresh host for each start over the same ini file to see what a later start restores and what it
 * reports.
 */
#include "PluginTestKit.h"
#include "PullingSoundOutput.h"
#include "player/PluginHost.h"
#include "player/RememberedPlugins.h"
#include "player/TPluginConfigForm.h"
#include "support/ScriptedDesktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FormRig {
    // Members are built in declaration order, so folder, sound and host exist before this list
    // uses them and settingsDir exists before ini takes a path inside it; reordering the
    // declarations would hand unbuilt objects to these constructors.
    FormRig() : host(sound, folder.path()), ini(settingsDir.filePath(QStringLiteral("oggplayer.ini"))), form(host, ini)
    {
        // The host starts over an empty folder; the tests add files afterwards and expect them
        // listed once ShowPluginConfig is called.
        EXPECT_TRUE(host.start());
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : desktop.boxes)
            texts << box.text;
        return texts;
    }
    QStringList gridNames() const
    {
        QStringList names;
        // The loop starts at row 1, so gridNames()[0] is grid row 1, the first loaded plug-in.
        for (int row = 1; row < TPluginConfigForm::GridRows; ++row)
            names << form.gridCell(row, 0);
        return names;
    }
    void selectFile(const QString& name)
    {
        // ASSERT_EQ in a void helper returns only from the helper; the test goes on with the
        // previous selection.
        const auto items = form.PluginList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        form.PluginList->setCurrentItem(items.first());
    }

    // Declared first, so it is destroyed after the host and form.
    testsupport::ScriptedDesktop desktop;
    PluginFolder folder;
    PullingSoundOutput sound;
    PluginHost host;
    QTemporaryDir settingsDir;
    common::IniFile ini;
    TPluginConfigForm form;
    NoticeRecorder engine;
};

TEST(TPluginConfigForm, RefusesWhileThePlayerIsNotReadyAndWithNothingToLoad)
{
    FormRig rig;
    // With the first argument false, the form shows only the not-ready box and stays hidden.
    rig.form.ShowPluginConfig(false, false, &rig.engine.window, false);
    EXPECT_FALSE(rig.form.isVisible());
    rig.form.ShowPluginConfig(true, false, &rig.engine.window, false);
    // The folder is empty, so each button that follows has nothing to act on and answers with its
    // own box: five boxes in all, in the order checked below.
    EXPECT_EQ(rig.form.PluginList->count(), 0);
    rig.form.btnLoadClick();
    rig.form.btnUnloadClick();
    rig.form.btnAboutClick();
    rig.form.btnConfigureClick();
    EXPECT_EQ(rig.boxTexts(),
              QStringList({"Player is not ready !", "No plug-in to load", "No plug-ins are loaded",
                           "No plug-ins to query are loaded", "No plug-ins to configure are loaded"}));
    for (const auto& box : rig.desktop.boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("Confirm"));
        EXPECT_EQ(box.buttons, desktop::MessageButtons::Ok);
    }
}

TEST(TPluginConfigForm, LoadsUnloadsAndAsksThePluginsWithTheTextsOfEachRefusal)
{
    FormRig rig;
    rig.folder.addPlugin(QStringLiteral("in_flac.so"));
    rig.folder.addPlugin(QStringLiteral("in_opus.so"));
    rig.folder.addFixture(QStringLiteral("in_garbage.so"));
    rig.folder.addFile(QStringLiteral("readme.txt"), "not listed");
    rig.form.ShowPluginConfig(true, false, &rig.engine.window, false);
    // readme.txt is not listed; the three entries are the three .so files.
    ASSERT_EQ(rig.form.PluginList->count(), 3);
    EXPECT_EQ(rig.form.PluginList->item(0)->text(), QStringLiteral("in_flac.so"));

    // This sequence yields the first three boxes: nothing selected, flac already loaded on the
    // repeat, and the garbage fixture refused, so only flac and opus end up loaded.
    rig.form.btnLoadClick();  // nothing selected
    rig.selectFile(QStringLiteral("in_flac.so"));
    rig.form.btnLoadClick();
    rig.form.btnLoadClick();  // again
    rig.selectFile(QStringLiteral("in_garbage.so"));
    rig.form.btnLoadClick();
    rig.selectFile(QStringLiteral("in_opus.so"));
    rig.form.btnLoadClick();
    EXPECT_EQ(rig.form.loadedRowCount(), 2);
    // Loaded plug-ins fill rows from 1 in load order; the third name is empty because the grid
    // keeps GridRows rows whatever is loaded.
    EXPECT_EQ(rig.gridNames().mid(0, 3), QStringList({"in_flac.so", "in_opus.so", ""}));
    EXPECT_EQ(rig.form.gridCell(1, 1), QStringLiteral("Orvane FLAC decoder 1.0"));
    // Column 1 holds the description and column 2 the extensions joined by ';'.
    EXPECT_EQ(rig.form.gridCell(1, 2), QStringLiteral("flac;fla"));

    // With no row selected, unload, about and configure each answer with a select-first box; row 5
    // is empty, so unloading it gives that box again.
    rig.form.btnUnloadClick();  // no row selected
    rig.form.btnAboutClick();
    rig.form.btnConfigureClick();
    rig.form.selectGridRow(5);  // an empty row
    rig.form.btnUnloadClick();

    // The plug-in's own boxes, owned by the dialog.
    rig.form.selectGridRow(2);
    rig.form.btnAboutClick();
    rig.form.btnConfigureClick();

    // In use: the host's current plug-in stays.
    rig.host.select(rig.host.find(QStringLiteral("in_flac.so")));
    rig.form.selectGridRow(1);
    rig.form.btnUnloadClick();

    EXPECT_EQ(rig.boxTexts(),
              QStringList({"Select plug-in to load first", "Load denied : Already loaded before",
                           "Load denied : Not valid Winamp 2 input plug-in", "Select plug-in to unload first",
                           "Select plug-in to query first", "Select plug-in to configure first",
                           "Select plug-in to unload first",
                           "Orvane Opus decoder 1.0\nPlays Ogg Opus files through libopusfile.",
                           "This plug-in has no settings.", "Cannot unload : Plug-in is in use"}));
    EXPECT_EQ(rig.desktop.boxes[7].caption, QStringLiteral("Orvane Opus decoder 1.0"));
    EXPECT_EQ(rig.form.loadedRowCount(), 2);

    // Unloading the middle row rebuilds the grid in slot order; the last row is only emptied.
    rig.host.select(rig.host.find(QStringLiteral("in_opus.so")));
    rig.selectFile(QStringLiteral("in_flac.so"));
    rig.form.btnLoadClick();
    EXPECT_EQ(rig.boxTexts().last(), QStringLiteral("Load denied : Already loaded before"));
    rig.form.selectGridRow(1);
    rig.form.btnUnloadClick();
    // Removing row 1 moves opus up to row 1 and clears row 2.
    EXPECT_EQ(rig.gridNames().mid(0, 2), QStringList({"in_opus.so", ""}));
    rig.selectFile(QStringLiteral("in_flac.so"));
    rig.form.btnLoadClick();
    // The reloaded flac goes after opus, not back to its earlier row.
    EXPECT_EQ(rig.gridNames().mid(0, 3), QStringList({"in_opus.so", "in_flac.so", ""}));
    rig.form.selectGridRow(2);
    rig.form.btnUnloadClick();
    EXPECT_EQ(rig.gridNames().mid(0, 2), QStringList({"in_opus.so", ""}));
    EXPECT_EQ(rig.form.loadedRowCount(), 1);

    // What is loaded is remembered.
    EXPECT_EQ(rig.ini.readInteger(QStringLiteral("plugins"), QStringLiteral("count"), -1), 1);
    EXPECT_EQ(rig.ini.readString(QStringLiteral("plugins"), QStringLiteral("plugin1")), QStringLiteral("in_opus.so"));

    // A look at the window, when asked for.
    const QByteArray shot = qgetenv("ORVANE_SCREENSHOT");
    // Only when the variable names a file; grab() renders the form and QPixmap::save picks the
    // format from the file's suffix.
    if (!shot.isEmpty()) {
        rig.selectFile(QStringLiteral("in_flac.so"));
        rig.form.btnLoadClick();
        rig.form.selectGridRow(1);
        EXPECT_TRUE(rig.form.grab().save(QString::fromLocal8Bit(shot)));
    }
}

TEST(TPluginConfigForm, PluginFirstReachesTheEngineAfterTheHandlerAndIsRemembered)
{
    FormRig rig;
    // The second argument true shows PluginFirst checked, so the first click unchecks it.
    rig.form.ShowPluginConfig(true, true, &rig.engine.window, false);
    EXPECT_TRUE(rig.form.PluginFirst->isChecked());
    rig.form.PluginFirst->click();
    // No notice right after the click: it reaches the engine window only once events are
    // processed, which waitUntil does.
    EXPECT_TRUE(rig.engine.notices.empty());
    ASSERT_TRUE(waitUntil([&] { return rig.engine.notices.size() == 1; }));
    EXPECT_EQ(rig.engine.notices[0].message, TPluginConfigForm::MsgPluginFirst);
    // lParam carries the new state, 0 after unchecking and 1 after checking; wParam stays 0.
    EXPECT_EQ(rig.engine.notices[0].wParam, 0);
    EXPECT_EQ(rig.engine.notices[0].lParam, 0);
    // Reading with default true means the check fails if the key was never written.
    EXPECT_FALSE(rig.ini.readBool(QStringLiteral("plugins"), QStringLiteral("pluginfirst"), true));
    rig.form.PluginFirst->click();
    ASSERT_TRUE(waitUntil([&] { return rig.engine.notices.size() == 2; }));
    EXPECT_EQ(rig.engine.notices[1].lParam, 1);
    EXPECT_TRUE(rig.ini.readBool(QStringLiteral("plugins"), QStringLiteral("pluginfirst"), false));
}

TEST(RememberedPlugins, FirstStartLoadsEveryPluginThenOnlyTheRememberedOnes)
{
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    folder.addPlugin(QStringLiteral("in_opus.so"));
    folder.addFixture(QStringLiteral("in_noexport.so"));
    QTemporaryDir settingsDir;
    common::IniFile ini(settingsDir.filePath(QStringLiteral("oggplayer.ini")));
    PullingSoundOutput sound;
    {
        PluginHost host(sound, folder.path());
        ASSERT_TRUE(host.start());
        // With nothing remembered, restore returns false and loads every plug-in in the folder;
        // the in_noexport fixture contributes no file types, so only flac and opus appear.
        EXPECT_FALSE(RememberedPlugins::restore(host, ini));
        EXPECT_EQ(host.pluginFileTypes(), QStringLiteral("*.flac;*.fla;*.opus;"));
        ASSERT_EQ(host.unload(QStringLiteral("in_flac.so")), 0);
        // Only opus is loaded by now, so only it is written to the ini.
        ASSERT_TRUE(RememberedPlugins::save(host, ini, true));
    }
    {
        // A new host over the same folder and ini restores only opus.
        PluginHost host(sound, folder.path());
        ASSERT_TRUE(host.start());
        EXPECT_TRUE(RememberedPlugins::restore(host, ini));
        EXPECT_EQ(host.pluginFileTypes(), QStringLiteral("*.opus;"));
    }
    // A remembered plug-in that has gone is skipped without a word.
    ini.writeString(QStringLiteral("plugins"), QStringLiteral("plugin1"), QStringLiteral("in_gone.so"));
    testsupport::ScriptedDesktop desktop;
    PluginHost host(sound, folder.path());
    ASSERT_TRUE(host.start());
    // The result is not checked; the point is that the missing file adds no types and raises no
    // box.
    RememberedPlugins::restore(host, ini);
    EXPECT_EQ(host.pluginFileTypes(), QString());
    EXPECT_TRUE(desktop.boxes.empty());
}

} // namespace

namespace {

// A remembered plug-in whose record turned to garbage (or that crashes when probed) is refused
// at start, named once with the host's reason, and no longer remembered; the others stay.
TEST(RememberedPlugins, ARefusedOneIsNamedOnceAndForgotten)
{
    PluginFolder folder;
    folder.addPlugin(QStringLiteral("in_flac.so"));
    folder.addFixture(QStringLiteral("in_badtext.so"));
    folder.addFixture(QStringLiteral("in_crash.so"));
    QTemporaryDir settingsDir;
    common::IniFile ini(settingsDir.filePath(QStringLiteral("oggplayer.ini")));
    ini.writeString(QStringLiteral("plugins"), QStringLiteral("plugin1"), QStringLiteral("in_badtext.so"));
    ini.writeString(QStringLiteral("plugins"), QStringLiteral("plugin2"), QStringLiteral("in_flac.so"));
    ini.writeString(QStringLiteral("plugins"), QStringLiteral("plugin3"), QStringLiteral("in_crash.so"));
    ini.writeInteger(QStringLiteral("plugins"), QStringLiteral("count"), 3);
    ini.writeBool(QStringLiteral("plugins"), QStringLiteral("pluginfirst"), true);
    PullingSoundOutput sound;
    // Two starts over the same ini: the first reports both refused plug-ins with the host's reason
    // and drops them from the ini, the second finds only flac remembered and reports nothing.
    for (const QStringList& expected :
         {QStringList{"in_badtext.so: Load denied : Not valid Winamp 2 input plug-in",
                      "in_crash.so: Load denied : Unknown Error"},
          QStringList{}}) {
        PluginHost host(sound, folder.path());
        // The probe program is a setting of the host, not the ini, so each fresh host gets it
        // again.
        host.setProbeProgram(QStringLiteral(ORVANE_PROGRAM_DIR "/orvane-plugin-probe"));
        ASSERT_TRUE(host.start());
        // The list starts non-empty so the check proves restore clears it rather than appending.
        QStringList refused{"stale"};
        EXPECT_TRUE(RememberedPlugins::restore(host, ini, &refused));
        EXPECT_EQ(refused, expected);
        EXPECT_EQ(host.pluginFileTypes(), QStringLiteral("*.flac;*.fla;"));
    }
    // Only flac is left, renumbered as plugin1 with a count of 1.
    EXPECT_EQ(ini.readInteger(QStringLiteral("plugins"), QStringLiteral("count"), 0), 1);
    EXPECT_EQ(ini.readString(QStringLiteral("plugins"), QStringLiteral("plugin1")), QStringLiteral("in_flac.so"));
}

} // namespace
