// The burner's settings in settings.ini, the options window, the latest playlist at start and
// at exit, and the save questions of New, Open and closing.
#include "BurnerFixture.h"
#include "burner/BurnerSettings.h"
#include "burner/THelpWindow.h"
#include "burner/TOptions.h"
#include "common/IniFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QPushButton>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using burner::BurnerSettings;
using burnertest::BurnerFixture;
using desktop::MessageResult;

namespace {

// Exact text of the save question shared by New, Open and closing. Boxes are compared with it in
// full.
const QString saveQuestion = QStringLiteral("Save changes to the current playlist?");

} // namespace

// Reads settings through IniFile for three inputs. It then writes into a file that has other
// sections and checks the exact text, so unrelated sections and keys keep their place.
TEST(BurnerSettings, ReadsTheSevenKeysWithTheirDefaultsAndKeepsOtherSections)
{
    const struct {
        const char* what;
        QByteArray ini;
        // Field order, as the cases show: open at start, playlist, prompt on open/new, prompt on
        // exit, cache locally, burn-proof, test-writing prompt.
        BurnerSettings expected;
    } cases[] = {
        {"no file", "", {}},
        {"every key, sections in any case", "[FILE]\nis_open_playlist_start=0\nplaylist=/m/list.pls\nis_prompt_save_opennew=0\n"
                                            "is_prompt_save_exit=0\n[Write]\nis_cache_locally=0\nis_burn_proof=1\n"
                                            "is_testwriting_prompt=0\n",
         {false, "/m/list.pls", false, false, false, true, false}},
        {"any whole number but 0 is on; no number keeps the default",
         "[file]\nis_open_playlist_start=yes\nis_prompt_save_opennew=-1\n[write]\nis_burn_proof=7\nis_cache_locally=\n",
         {true, "", true, true, true, true, true}},
    };
    // Each case gets a fresh TempSettings, so no case sees another's file. The empty case writes
    // nothing, leaving no ini file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempSettings temp;
        if (!c.ini.isEmpty())
            temp.writeIni(c.ini);
        EXPECT_EQ(BurnerSettings::read(common::IniFile(temp.iniPath())), c.expected);
    }

    // For the write-back, a [general] key and a stored playlist are already in the file.
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n[file]\nplaylist=/old.m3u\n");
    common::IniFile ini(temp.iniPath());
    BurnerSettings s;
    s.burnProof = true;
    s.promptSaveExit = false;
    // The six option keys go after the existing playlist key in [file], and [write] is added as a
    // new section after a blank line. [general] stays first and unchanged.
    ASSERT_TRUE(s.writeOptions(ini));
    // An empty name leaves playlist=/old.m3u as it is.
    ASSERT_TRUE(BurnerSettings::writeLatestPlaylist(ini, {}));  // an empty name keeps the stored one
    EXPECT_EQ(temp.readIni().toStdString(), "[general]\ncddb_automatically=0\n[file]\nplaylist=/old.m3u\nis_open_playlist_start=1\n"
                              "is_prompt_save_opennew=1\nis_prompt_save_exit=0\n\n[write]\nis_cache_locally=1\n"
                              "is_burn_proof=1\nis_testwriting_prompt=1\n");
}

// Checks the captions, that FormShow fills the boxes from the ini, that Cancel discards edits, and
// that OK both updates the running main window and writes the ini without touching [general].
TEST(TOptions, ShowsTheSettingsOkStoresThemCancelChangesNothing)
{
    BurnerFixture f;
    // Only the exit prompt and burn-proof differ from their defaults. The [general] key is there
    // to show that OK rewrites only its own keys.
    f.settings.writeIni("[file]\nis_prompt_save_exit=0\n[write]\nis_burn_proof=1\n[general]\ncreate_playlist=0\n");
    burner::TOptions& options = f.windows().options();
    EXPECT_EQ(options.windowTitle(), "Options");
    EXPECT_EQ(options.GroupFile->title(), "File");
    EXPECT_EQ(options.GroupBurn->title(), "Burn");
    EXPECT_EQ(options.cb_open_playlist_start->text(), "Open the latest modified playlist when start");
    EXPECT_EQ(options.cb_testwriting_prompt->text(), "Prompt Before Test Burning");
    EXPECT_EQ(options.Button1->text(), "OK");
    EXPECT_EQ(options.Button2->text(), "Cancel");

    // Keys missing from the ini show their defaults, which is why open-at-start and cache come up
    // checked.
    options.FormShow();
    EXPECT_TRUE(options.cb_open_playlist_start->isChecked());
    EXPECT_FALSE(options.cb_prompt_save_exit->isChecked());
    EXPECT_TRUE(options.cb_cache_locally->isChecked());
    EXPECT_TRUE(options.cb_burn_proof->isChecked());

    options.cb_testwriting_prompt->setChecked(false);
    // After Cancel, a second FormShow shows the box checked again, so Cancel kept the edit neither
    // in the ini nor in the box.
    options.Button2Click();
    options.FormShow();
    EXPECT_TRUE(options.cb_testwriting_prompt->isChecked()) << "Cancel changed the settings";

    options.cb_testwriting_prompt->setChecked(false);
    options.cb_prompt_save_exit->setChecked(true);
    options.Button1Click();
    // OK updates the main window's settings at once.
    EXPECT_FALSE(f.main().settings.testWritingPrompt) << "takes effect without a restart";
    EXPECT_TRUE(f.main().settings.promptSaveExit);
    const QByteArray ini = f.settings.readIni();
    EXPECT_TRUE(ini.contains("is_testwriting_prompt=0\n"));
    EXPECT_TRUE(ini.contains("is_prompt_save_exit=1\n"));
    EXPECT_TRUE(ini.contains("[general]\ncreate_playlist=0\n"));
    // OK shows no message box.
    EXPECT_TRUE(f.desktop.boxes.empty());
}

// With playlist= pointing at an existing M3U, the list loads once the window is shown. Save As
// then changes the name the ini holds after the windows close.
TEST(BurnerStart, TheLatestPlaylistOpensAtStartAndIsRememberedAtExit)
{
    BurnerFixture f;
    const QString wav = f.wav("a.wav", 75);
    testsupport::writeFile(f.path("latest.m3u"), "#EXTM3U\r\n#EXTINF:,a.wav\r\n" + wav.toUtf8() + "\r\n");
    f.settings.writeIni("[file]\nplaylist=" + f.path("latest.m3u").toUtf8() + "\n");
    {
        Tmain& main = f.main();
        main.show();
        // Loading happens from the event loop after show. Events are pumped up to 100 times, each
        // for at most 10 ms, until a row appears.
        for (int i = 0; i < 100 && main.rowCount() == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(main.rowCount(), 1);
        EXPECT_EQ(main.playlistFileName, f.path("latest.m3u"));
        EXPECT_FALSE(main.isModified());

        f.desktop.answerFiles({f.path("other.pls")});
        main.cmd_saveasClick();
        // close returns true with no question, because the list was just saved.
        EXPECT_TRUE(main.close());
        f.closeWindows();
    }
    EXPECT_TRUE(f.settings.readIni().contains("playlist=" + f.path("other.pls").toUtf8()));
    EXPECT_TRUE(f.desktop.boxes.empty()) << "nothing asked: the compilation was saved";

    // A remembered playlist that is gone, or the setting off: nothing is opened, nothing said.
    for (const QByteArray& ini : {QByteArray("[file]\nplaylist=" + f.path("gone.m3u").toUtf8() + "\n"),
                                  QByteArray("[file]\nis_open_playlist_start=0\nplaylist=" + f.path("other.pls").toUtf8() + "\n")}) {
        // Two starts that must load nothing: a remembered file that is gone, and the open-at-start
        // setting turned off.
        f.settings.writeIni(ini);
        f.closeWindows();
        // The start-up step is called directly instead of waiting for the timer.
        f.main().Timer1Timer();
        EXPECT_EQ(f.main().rowCount(), 0);
        EXPECT_TRUE(f.desktop.boxes.empty());
    }
}

// A start playlist set before the start-up step wins over the remembered one: b and c load from
// given.pls, and a from latest.m3u does not.
TEST(BurnerStart, APlaylistNamedOnTheCommandLineOpensInPlaceOfTheLatest)
{
    BurnerFixture f;
    const QString a = f.wav("a.wav", 75);
    const QString b = f.wav("b.wav", 75);
    const QString c = f.mp3("c.mp3");
    // latest.m3u is a bare path with an LF ending, and given.pls has LF line ends and no titles.
    // Both forms must load.
    testsupport::writeFile(f.path("latest.m3u"), a.toUtf8() + "\n");
    testsupport::writeFile(f.path("given.pls"), "[playlist]\nFile1=" + b.toUtf8() + "\nFile2=" + c.toUtf8()
                                                    + "\nNumberOfEntries=2\nVersion=2\n");
    f.settings.writeIni("[file]\nplaylist=" + f.path("latest.m3u").toUtf8() + "\n");
    Tmain& main = f.main();
    main.setStartPlaylist(f.path("given.pls"));
    main.Timer1Timer();
    EXPECT_EQ(main.rowCount(), 2);
    EXPECT_EQ(main.playlistFileName, f.path("given.pls"));
    EXPECT_FALSE(main.isModified());
    EXPECT_TRUE(f.desktop.boxes.empty());

    // One that cannot be read says so, and the program starts with an empty compilation.
    f.closeWindows();
    // An unreadable start playlist leaves no playlist name and one error box naming the path.
    f.main().setStartPlaylist(f.path("gone.m3u"));
    f.main().Timer1Timer();
    EXPECT_EQ(f.main().rowCount(), 0);
    EXPECT_TRUE(f.main().playlistFileName.isEmpty());
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_TRUE(f.desktop.boxes[0].text.contains(f.path("gone.m3u"))) << f.desktop.boxes[0].text.toStdString();
}

// Runs every answer for both New and closing, each in a fresh fixture. It checks whether the
// question came, whether the action went on, and whether list.m3u was written.
TEST(BurnerStart, SaveQuestionsOfNewOpenAndClosing)
{
    const struct {
        const char* what;
        QByteArray ini;
        MessageResult answer;
        bool asked;
        bool goesOn;  // New emptied the list / the window closed
        bool saved;
    } cases[] = {
        {"Yes saves and goes on", "", MessageResult::Yes, true, true, true},
        {"No goes on", "", MessageResult::No, true, true, false},
        {"Cancel stops", "", MessageResult::Cancel, true, false, false},
        {"not asked when the settings say so", "[file]\nis_prompt_save_opennew=0\nis_prompt_save_exit=0\n",
         MessageResult::Cancel, false, true, false},
    };
    for (const bool closing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(closing ? "closing: " : "New: ") + c.what);
            BurnerFixture f;
            f.settings.writeIni(c.ini);
            Tmain& main = f.main();
            main.addFiles({f.wav("a.wav", 75)});
            // Because a name is already set, Yes saves there without a file dialog, so list.m3u
            // exists only when the answer saved.
            main.playlistFileName = f.path("list.m3u");
            f.desktop.answerBoxes({c.answer});
            bool wentOn = false;
            if (closing) {
                main.show();
                wentOn = main.close();
            } else {
                main.cmd_newClick();
                // For New, going on means the list was emptied. For closing, close() reports it
                // directly.
                wentOn = main.rowCount() == 0;
            }
            ASSERT_EQ(f.desktop.boxes.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(f.desktop.boxes[0].text, saveQuestion);
                EXPECT_EQ(f.desktop.boxes[0].icon, desktop::MessageIcon::Question);
                EXPECT_EQ(f.desktop.boxes[0].buttons, desktop::MessageButtons::YesNoCancel);
            }
            EXPECT_EQ(wentOn, c.goesOn);
            EXPECT_EQ(QFileInfo::exists(f.path("list.m3u")), c.saved);
        }
    }
}

// The three help windows share caption and OK text. Each click is queued on a zero timer so it
// runs inside exec's own event loop and ends it with Accepted.
TEST(HelpWindows, CaptionTextsAndOk)
{
    BurnerFixture f;
    for (burner::THelpWindow* help : {&f.windows().cacheHelp(), &f.windows().burnProofHelp(), &f.windows().tagHelp()}) {
        EXPECT_EQ(help->windowTitle(), "Help");
        EXPECT_EQ(help->OKButton->text(), "OK");
        EXPECT_FALSE(help->paragraphs().isEmpty());
        QTimer::singleShot(0, help->OKButton, &QPushButton::click);
        EXPECT_EQ(help->exec(), QDialog::Accepted);
    }
    // The last cache-help paragraph is checked word for word, and the burn-proof help only by how
    // it starts.
    EXPECT_EQ(f.windows().cacheHelp().paragraphs().last(),
              "Use this setting if your machine is too slow to decompress .mp3 files 'on-the-fly', or if burning audio "
              "files from a network location.");
    EXPECT_TRUE(f.windows().burnProofHelp().paragraphs().first().startsWith("Enables Burn-Proof mode"));
}
