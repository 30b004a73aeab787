// The options window over the main window's settings.
#include "ripper/TOptions.h"

#include "TestDiscs.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "ripper/RipperWindows.h"
#include "ripper/TMainForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using desktop::MessageIcon;
using ripper::RipperSettings;

namespace {

// Each key holds a value other than its default, so every control shown must have been loaded from
// this file; the skin key belongs to the main window, and the Apply test checks that it survives.
const QByteArray everyKeyFile = "[general]\ncddb_automatically=0\ncreate_playlist=1\ntrack_number_prefix=1\n"
                                "[folder]\nrip_folder=/srv/rips\nrip_open=0\ntemp_folder=/var/tmp/clone\n"
                                "[mp3]\ndwSampleRate=32000Hz\nwBitrate=256kb/s\nchannel=DUALCHANNEL\n"
                                "bCopyright=1\nbCRC=0\nbPrivate=1\nbOriginal=0\n"
                                "[ogg]\ncpu=2\ncompr=70\n[cddb]\nserver=cddb.example\nemail=a@b.c\n[skins]\nskin=5\n";

// Built first in each test, so the temporary settings, the scripted desktop that records message
// boxes and dialog captions, and an empty drive list last for the whole test and are torn down in
// reverse order.
struct Fixture {
    testsupport::TempSettings temp;
    testsupport::ScriptedDesktop desktop;
    // An empty image list sets ORVANE_CD_IMAGES to an empty string for the test, and the
    // destructor puts back whatever was there before.
    rippertest::DriveImages noDrives{{}};
};

} // namespace

TEST(TOptions, HasItsCaptionPagesAndButtons)
{
    Fixture f;
    RipperWindows windows;
    // Uses the options window that RipperWindows made for the main form, not a separately built
    // one.
    TOptions& options = *windows.mainForm().windows.options;
    EXPECT_EQ(options.windowTitle(), "Options");
    // Asserted, so that a wrong page count stops the test before tabText reads past the last page.
    ASSERT_EQ(options.PageControl1->count(), 4);
    const char* pages[] = {"General", "Output Folder", "MP3 Options", "Ogg Options"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(options.PageControl1->tabText(i), pages[i]);
    EXPECT_EQ(options.Button1->text(), "OK");
    EXPECT_EQ(options.Button2->text(), "Cancel");
    EXPECT_EQ(options.Button3->text(), "Apply");
    EXPECT_EQ(options.Button4->text(), "Default");
    EXPECT_EQ(options.ripFolderBrowse->toolTip(), "Open the folder");
    EXPECT_EQ(options.trackNumberCheck->text(), "Start file names with the track number");
    // The track-number box must sit on page 0, the General page.
    EXPECT_TRUE(options.PageControl1->widget(0)->isAncestorOf(options.trackNumberCheck));
    EXPECT_EQ(options.bitRateCombo->count(), 14);
    EXPECT_EQ(options.comprCombo->count(), 8);
    // No combo box may be editable, so only the listed items can be chosen.
    for (QComboBox* combo : options.findChildren<QComboBox*>())
        EXPECT_FALSE(combo->isEditable());
}

TEST(TOptions, ShowsEveryStoredKeyAndApplyWritesEveryChangedControlBack)
{
    Fixture f;
    f.temp.writeIni(everyKeyFile);
    TMainForm main;
    TOptions options(main);
    // FormShow fills the controls from the stored settings; the checks below cover every key in
    // the file.
    options.FormShow();
    EXPECT_FALSE(options.cddbCheck->isChecked());
    EXPECT_TRUE(options.playlistCheck->isChecked());
    EXPECT_TRUE(options.trackNumberCheck->isChecked());
    EXPECT_EQ(options.ripFolderEdit->text(), "/srv/rips");
    EXPECT_FALSE(options.ripOpenCheck->isChecked());
    EXPECT_EQ(options.tempFolderEdit->text(), "/var/tmp/clone");
    EXPECT_EQ(options.sampleRateCombo->currentText(), "32000Hz");
    EXPECT_EQ(options.bitRateCombo->currentText(), "256kb/s");
    EXPECT_EQ(options.channelCombo->currentText(), "DUALCHANNEL");
    EXPECT_TRUE(options.copyrightCheck->isChecked());
    EXPECT_FALSE(options.crcCheck->isChecked());
    EXPECT_TRUE(options.privateCheck->isChecked());
    EXPECT_FALSE(options.originalCheck->isChecked());
    EXPECT_EQ(options.cpuCombo->currentText(), "2");
    EXPECT_EQ(options.comprCombo->currentText(), "70");
    EXPECT_EQ(options.cddbServerEdit->text(), "cddb.example");
    EXPECT_EQ(options.cddbEmailEdit->text(), "a@b.c");

    // Every control to another value, then Apply.
    options.cddbCheck->setChecked(true);
    // Each control gets a value different from the loaded one, so a control Apply failed to write
    // back would show up as a mismatch.
    options.playlistCheck->setChecked(false);
    options.trackNumberCheck->setChecked(false);
    options.ripFolderEdit->setText(QStringLiteral("/data/Out"));
    options.ripOpenCheck->setChecked(true);
    // Empty text is a legitimate value here, and it must be stored as empty.
    options.tempFolderEdit->setText(QStringLiteral(""));
    options.sampleRateCombo->setCurrentText(QStringLiteral("48000Hz"));
    options.bitRateCombo->setCurrentText(QStringLiteral("32kb/s"));
    options.channelCombo->setCurrentText(QStringLiteral("MONO"));
    options.copyrightCheck->setChecked(false);
    options.crcCheck->setChecked(true);
    options.privateCheck->setChecked(false);
    options.originalCheck->setChecked(true);
    options.cpuCombo->setCurrentText(QStringLiteral("3"));
    options.comprCombo->setCurrentText(QStringLiteral("20"));
    options.cddbServerEdit->setText(QStringLiteral("127.0.0.1:8080"));
    options.cddbEmailEdit->setText(QStringLiteral(""));
    // Button3 is Apply. It returns true when the settings were stored, and it must raise no
    // message box.
    EXPECT_TRUE(options.Button3Click());
    EXPECT_TRUE(f.desktop.boxes.empty());

    // Starts from a default-constructed RipperSettings, so every field not assigned below must
    // match its default, which is what the cleared boxes and empty edits above are meant to
    // produce.
    RipperSettings expected;
    expected.cddbAutomatically = true;
    expected.createPlaylist = false;
    expected.ripFolder = QStringLiteral("/data/Out");
    expected.ripOpen = true;
    expected.sampleRate = QStringLiteral("48000Hz");
    expected.bitRate = QStringLiteral("32kb/s");
    expected.channel = QStringLiteral("MONO");
    expected.crc = true;
    expected.original = true;
    expected.cpu = 3;
    expected.compr = 20;
    expected.cddbServer = QStringLiteral("127.0.0.1:8080");
    expected.skin = 5;  // not the options window's
    // The in-memory settings and a fresh read of the ini must both equal the expected values.
    EXPECT_EQ(main.settings, expected);
    EXPECT_EQ(RipperSettings::read(common::IniFile(f.temp.iniPath())), expected);
    // The new default folder shows at once in the main window.
    EXPECT_EQ(main.spSkinEdit1->text(), QDir::toNativeSeparators("/data/Out/Unknown Artist/Unknown Album"));

    // Showing again shows what was stored.
    options.FormShow();
    // Only the Apply above could have put these values in place, so this proves FormShow reloads
    // the stored settings.
    EXPECT_EQ(options.ripFolderEdit->text(), "/data/Out");
    EXPECT_EQ(options.cpuCombo->currentText(), "3");
}

TEST(TOptions, DefaultSetsTheControlsAndCancelThenStoresNothing)
{
    Fixture f;
    f.temp.writeIni(everyKeyFile);
    TMainForm main;
    const RipperSettings before = main.settings;
    TOptions options(main);
    options.FormShow();
    // Button4 is Default. It only resets the controls and stores nothing by itself.
    options.Button4Click();
    EXPECT_TRUE(options.cddbCheck->isChecked());
    EXPECT_TRUE(options.playlistCheck->isChecked());
    EXPECT_FALSE(options.trackNumberCheck->isChecked());
    EXPECT_TRUE(options.ripOpenCheck->isChecked());
    EXPECT_EQ(options.ripFolderEdit->text(), "");
    EXPECT_EQ(options.tempFolderEdit->text(), "");
    EXPECT_EQ(options.sampleRateCombo->currentText(), "44100Hz");
    EXPECT_EQ(options.bitRateCombo->currentText(), "128kb/s");
    EXPECT_EQ(options.channelCombo->currentText(), "STEREO");
    EXPECT_FALSE(options.copyrightCheck->isChecked() || options.crcCheck->isChecked()
                 || options.privateCheck->isChecked() || options.originalCheck->isChecked());
    EXPECT_EQ(options.cpuCombo->currentText(), "1");
    EXPECT_EQ(options.comprCombo->currentText(), "20");
    // Button2 is Cancel, so the defaults on screen are dropped.
    options.Button2Click();
    EXPECT_EQ(main.settings, before);
    // Compares the raw bytes, so even a rewrite of the same values would fail the test.
    EXPECT_EQ(f.temp.readIni(), everyKeyFile);
}

TEST(TOptions, ApplyThatCannotStoreShowsTheErrorBoxAndKeepsTheProgramAndTheSettings)
{
    // Each case makes storing fail in a different way: two through combo values outside their item
    // lists, and one through an unwritable settings path.
    struct Case {
        const char* what;
        QByteArray ini;
        bool settingsIsAFolder;
    };
    const Case cases[] = {
        // A value that is not among the items leaves the box without a selection.
        {"compression not among the items", "[ogg]\ncompr=25\n[folder]\nrip_folder=/keep\n", false},
        {"cpu not among the items", "[ogg]\ncpu=8\n", false},
        {"settings file cannot be written", {}, true},
    };
    // A fresh Fixture for each case keeps the temporary folder and the recorded boxes from leaking
    // between cases.
    for (const Case& c : cases) {
        Fixture f;
        // A folder named settings.ini in the settings folder keeps the file from being written.
        if (c.settingsIsAFolder)
            ASSERT_TRUE(QDir(f.temp.folder()).mkdir(QStringLiteral("settings.ini")));
        else
            f.temp.writeIni(c.ini);
        TMainForm main;
        const RipperSettings before = main.settings;
        const QString folderBefore = main.spSkinEdit1->text();
        TOptions options(main);
        options.FormShow();
        if (!c.settingsIsAFolder) {
            // One combo loaded without a selection in each file case, so a single either/or check
            // covers both cases.
            EXPECT_TRUE(options.comprCombo->currentIndex() == -1 || options.cpuCombo->currentIndex() == -1) << c.what;
        }
        // Two values are changed, so a store that did happen would show in main.settings and in
        // the main window's folder edit.
        options.ripFolderEdit->setText(QStringLiteral("/elsewhere"));
        options.cddbCheck->setChecked(!before.cddbAutomatically);

        options.Button1Click();  // OK: Apply, and close only when stored
        // Exactly one box is expected. Its text is compared verbatim, including the trailing
        // spaces.
        ASSERT_EQ(f.desktop.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.desktop.boxes[0].text, "Settings.ini not exist!  ");
        EXPECT_EQ(f.desktop.boxes[0].caption, "Error");
        EXPECT_EQ(f.desktop.boxes[0].icon, MessageIcon::Error);
        // OK must leave the dialog unaccepted when nothing could be stored.
        EXPECT_NE(options.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(main.settings, before) << c.what;
        EXPECT_EQ(main.spSkinEdit1->text(), folderBefore) << c.what;
        if (!c.settingsIsAFolder) {
            // The folder case has no file to compare.
            EXPECT_EQ(f.temp.readIni(), c.ini) << c.what;
        }
    }
}

// Applying the track-number choice renames at once the rows the lookup named; a name the user
// typed stays, and so do the rows of a disc without a lookup.
TEST(TOptions, ApplyingTheTrackNumberChoiceRenamesTheLookupsRows)
{
    Fixture f;
    // Only automatic lookup is configured, and it is off, so the rows get names only from the
    // answer applied by hand below.
    f.temp.writeIni("[general]\ncddb_automatically=0\n");
    rippertest::DriveImages drives({rippertest::twelveTrackDisc().cuePath()});
    TMainForm main;
    main.GetTrackList();
    TOptions options(main);
    // Reads a row's Save As column, the one the track-number choice renames.
    const auto nameOf = [&](int row) { return main.ListView1->topLevelItem(row)->text(TMainForm::ColumnSaveAs); };
    // Shows the window again before each Apply, so every other control carries the stored value
    // and only the track-number box changes.
    const auto applyWith = [&](bool on) {
        options.FormShow();
        options.trackNumberCheck->setChecked(on);
        EXPECT_TRUE(options.Button3Click());
    };
    applyWith(true);
    EXPECT_EQ(nameOf(0), "Track-01.mp3");
    // Apply also writes the choice to the ini.
    EXPECT_EQ(f.temp.readIni().contains("track_number_prefix=1"), true);

    ripper::DiscAnswer answer;
    answer.outcome = ripper::DiscAnswer::Outcome::Found;
    // Names only the first two tracks; the other ten rows have a lookup but no title.
    answer.entryText = QStringLiteral("TTITLE0=Mr. Jones & Co\r\nTTITLE1=Vem\r\n");
    // The edits are taken first, then the answer is applied to the session against the drive's
    // table of contents, and only then are the rows renamed.
    main.takeEdits();
    main.session.applyCddb(answer, main.drive.toc());
    main.showRowNames();
    // Traced: title "Mr. Jones & Co" gives "Mr- Jones - Co", with the '.' and the '&' both turned
    // into '-', and numbering adds the "01 - " prefix.
    EXPECT_EQ(nameOf(0), "01 - Mr- Jones - Co.mp3");
    // A name typed into row 1 must survive every later Apply.
    main.ListView1->topLevelItem(1)->setText(TMainForm::ColumnSaveAs, QStringLiteral("Typed.mp3"));

    applyWith(false);
    // With numbering off, row 0 loses "01 - ", and untitled row 2 keeps only the extension.
    EXPECT_EQ(nameOf(0), "Mr- Jones - Co.mp3");
    EXPECT_EQ(nameOf(1), "Typed.mp3");
    EXPECT_EQ(nameOf(2), ".mp3");
    applyWith(true);
    EXPECT_EQ(nameOf(0), "01 - Mr- Jones - Co.mp3");
    EXPECT_EQ(nameOf(1), "Typed.mp3");
    // With numbering on and no title, the row is just the two-digit number, with no " - "
    // separator.
    EXPECT_EQ(nameOf(11), "12.mp3");
}

TEST(TOptions, BrowseButtonsPutThePickedFolderIntoTheirEdit)
{
    Fixture f;
    TMainForm main;
    TOptions options(main);
    options.FormShow();
    // The answers are used in order; the empty QString plays the part of a cancelled dialog.
    f.desktop.answerFiles({QStringLiteral("/media/music"), QString(), QStringLiteral("/scratch")});
    options.ripFolderBrowseClick();
    EXPECT_EQ(options.ripFolderEdit->text(), "/media/music");
    options.ripFolderBrowseClick();  // cancelled: unchanged
    EXPECT_EQ(options.ripFolderEdit->text(), "/media/music");
    options.tempFolderBrowseClick();
    EXPECT_EQ(options.tempFolderEdit->text(), "/scratch");
    // Three clicks open three dialogs with one caption, the cancelled one included.
    EXPECT_EQ(f.desktop.dialogCaptions,
              QStringList({"Select a directory", "Select a directory", "Select a directory"}));
}

// The FLAC compression level sits on the Ogg page: it shows the stored level, Apply stores the
// chosen one and Default gives 5 back.
TEST(TOptions, TheFlacLevelIsShownStoredAndDefaulted)
{
    Fixture f;
    // Only the FLAC key is written, so level 8 must come from the file and not from a default.
    f.temp.writeIni("[FLAC]\ncompression_level=8\n");
    TMainForm main;
    TOptions options(main);
    options.FormShow();
    EXPECT_TRUE(options.PageControl1->widget(3)->isAncestorOf(options.flacLevelCombo));
    EXPECT_EQ(options.flacLevelCombo->count(), 9);
    EXPECT_EQ(options.flacLevelCombo->currentText(), "8");
    options.flacLevelCombo->setCurrentText(QStringLiteral("2"));
    EXPECT_TRUE(options.Button3Click());
    EXPECT_EQ(main.settings.flacLevel, 2);
    EXPECT_EQ(RipperSettings::read(common::IniFile(f.temp.iniPath())).flacLevel, 2);
    // Default resets the combo only; the stored level stays at 2.
    options.Button4Click();
    EXPECT_EQ(options.flacLevelCombo->currentText(), "5");
}
