// The ripper's keys in settings.ini.
#include "ripper/RipperSettings.h"

#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using ripper::RipperSettings;

namespace {

// Every key away from its default.
RipperSettings everyKeyChanged()
{
    // Each field is set away from its default, so a field that write or read skips makes the
    // round-trip comparison fail instead of passing on two matching defaults.
    RipperSettings s;
    s.cddbAutomatically = false;
    s.createPlaylist = false;
    s.trackNumberPrefix = true;
    s.ripFolder = QStringLiteral("/srv/rips/");
    s.ripOpen = false;
    s.tempFolder = QStringLiteral("/var/tmp/clone");
    s.sampleRate = QStringLiteral("48000Hz");
    s.bitRate = QStringLiteral("320kb/s");
    s.channel = QStringLiteral("MONO");
    s.copyright = true;
    s.crc = true;
    s.privateBit = true;
    s.original = true;
    s.cpu = 3;
    s.compr = 90;
    s.cddbServer = QStringLiteral("127.0.0.1:8880");
    s.cddbEmail = QStringLiteral("me@example.org");
    s.skin = 4;
    return s;
}

} // namespace

// No file is written into the temporary settings folder, so read sees every key as absent.
TEST(RipperSettings, AMissingFileReadsAsTheDefaults)
{
    testsupport::TempSettings temp;
    const RipperSettings s = RipperSettings::read(common::IniFile(temp.iniPath()));
    EXPECT_TRUE(s.cddbAutomatically);
    EXPECT_TRUE(s.createPlaylist);
    EXPECT_FALSE(s.trackNumberPrefix);
    EXPECT_EQ(s.ripFolder, "");
    EXPECT_TRUE(s.ripOpen);
    EXPECT_EQ(s.tempFolder, "");
    EXPECT_EQ(s.sampleRate, "44100Hz");
    EXPECT_EQ(s.bitRate, "128kb/s");
    EXPECT_EQ(s.channel, "STEREO");
    // One check covers the four MP3 flags and fails if any of them reads as set.
    EXPECT_FALSE(s.copyright || s.crc || s.privateBit || s.original);
    EXPECT_EQ(s.cpu, 1);
    EXPECT_EQ(s.compr, 20);
    EXPECT_EQ(s.cddbServer, "gnudb.gnudb.org");
    EXPECT_EQ(s.cddbEmail, "");
    EXPECT_EQ(s.skin, 0);
    // Comparing with a default-constructed value ties the defaults of read to those of the type,
    // including any field not listed above.
    EXPECT_EQ(s, RipperSettings{});
}

TEST(RipperSettings, EveryKeyRoundTripsUnderTheWrittenSectionNamesAndOrder)
{
    testsupport::TempSettings temp;
    // An [editor] section the ripper does not own is written first; the check below expects it to
    // survive the write unchanged.
    temp.writeIni("[editor]\ninputdevice=2\n[skins]\nskin=4\n");
    common::IniFile ini(temp.iniPath());
    const RipperSettings changed = everyKeyChanged();
    // ASSERT stops the test here, because reading back after a failed write would only report
    // confusing mismatches.
    ASSERT_TRUE(changed.write(ini));
    // A second IniFile over the same path reads what write left in the file.
    EXPECT_EQ(RipperSettings::read(common::IniFile(temp.iniPath())), changed);

    const QString text = QString::fromUtf8(temp.readIni());
    EXPECT_TRUE(text.contains("[editor]\ninputdevice=2")) << qPrintable(text);
    // The pieces are listed in the order the file must hold them: sections [General], [Folder],
    // [MP3], [Ogg] and [cddb], each followed by its keys.
    const char* inOrder[] = {"[General]", "cddb_automatically=0", "create_playlist=0", "track_number_prefix=1",
                             "[Folder]",
                             "rip_folder=/srv/rips/", "rip_open=0", "temp_folder=/var/tmp/clone", "[MP3]",
                             "dwSampleRate=48000Hz", "wBitrate=320kb/s", "channel=MONO", "bCopyright=1", "bCRC=1",
                             "bPrivate=1", "bOriginal=1", "[Ogg]", "cpu=3", "compr=90", "[cddb]",
                             "server=127.0.0.1:8880", "email=me@example.org"};
    // at is where the search for the next piece starts, so a piece found before the previous one
    // fails the check.
    int at = 0;
    for (const char* piece : inOrder) {
        // indexOf returns -1 for a missing piece, which fails EXPECT_GE.
        const int found = text.indexOf(QLatin1String(piece), at);
        EXPECT_GE(found, at) << piece << " in\n" << qPrintable(text);
        // max keeps at from falling back to -1 after a miss, so later pieces are still searched
        // from the last piece that was found.
        at = std::max(at, found);
    }
}

TEST(RipperSettings, SectionsAndKeysAreFoundWhateverTheirCase)
{
    testsupport::TempSettings temp;
    // Section and key names are in mixed case, and some values are odd: 7 and -1 for flags, and
    // abc for a number.
    temp.writeIni("[GENERAL]\nCDDB_Automatically=0\ncreate_playlist=7\n[folder]\nRIP_FOLDER=/x\n"
                  "[mp3]\ndwsamplerate=32000Hz\nBCRC=-1\n[OGG]\nCPU=2\nCompr=abc\n[Skins]\nSKIN=9\n");
    const RipperSettings s = RipperSettings::read(common::IniFile(temp.iniPath()));
    EXPECT_FALSE(s.cddbAutomatically);
    EXPECT_TRUE(s.createPlaylist);  // any number but 0 is true
    EXPECT_EQ(s.ripFolder, "/x");
    EXPECT_EQ(s.sampleRate, "32000Hz");
    // -1 is nonzero, so BCRC reads as true.
    EXPECT_TRUE(s.crc);
    EXPECT_EQ(s.cpu, 2);
    EXPECT_EQ(s.compr, 20);  // not a number: the default
    // SKIN=9 is found under [Skins] and read as it stands.
    EXPECT_EQ(s.skin, 9);

    // Writing keeps one section per name: the upper-case one is written to.
    common::IniFile ini(temp.iniPath());
    ASSERT_TRUE(s.write(ini));
    // Counting "general]" without its opening bracket and ignoring case matches the header in any
    // spelling, so the count is 1 only if no second [General] was added.
    EXPECT_EQ(QString::fromUtf8(temp.readIni()).count(QStringLiteral("general]"), Qt::CaseInsensitive), 1);
}

TEST(RipperSettings, AFileThatCannotBeWrittenIsReportedAndStaysAsItWas)
{
    testsupport::TempSettings temp;
    // A folder where the file should be: it can be read (as nothing) but never replaced.
    ASSERT_TRUE(QDir(temp.folder()).mkdir(QStringLiteral("settings.ini")));
    common::IniFile ini(temp.iniPath());
    // Both write paths report the failure through their return value.
    EXPECT_FALSE(everyKeyChanged().write(ini));
    EXPECT_FALSE(everyKeyChanged().writeSkin(ini));
    // The folder reads as an empty file, so reading after the failed writes still gives every
    // default.
    EXPECT_EQ(RipperSettings::read(ini), RipperSettings{});
}

TEST(RipperSettings, TheSkinIsWrittenAloneAndTheTempFolderDefaultsToTheSettingsFolder)
{
    testsupport::TempSettings temp;
    // The file holds one [general] key, which must stay as it is.
    temp.writeIni("[general]\ncddb_automatically=0\n");
    RipperSettings s;
    s.skin = 2;
    common::IniFile ini(temp.iniPath());
    ASSERT_TRUE(s.writeSkin(ini));
    // The existing text is kept byte for byte, and a blank line and a [skins] section holding only
    // skin are appended; none of the other fields of s is written.
    EXPECT_EQ(temp.readIni(), "[general]\ncddb_automatically=0\n\n[skins]\nskin=2\n");

    // tempFolder is empty by default, so the effective folder is Temp under the settings folder; a
    // non-empty value is returned unchanged.
    EXPECT_EQ(s.effectiveTempFolder(), common::joinPath(common::settingsFolder(), QStringLiteral("Temp")));
    s.tempFolder = QStringLiteral("/scratch");
    EXPECT_EQ(s.effectiveTempFolder(), "/scratch");
}

// The checks' keys: offsets held to what a drive can have, the rip log unset until chosen, and
// a new installation told apart by the [General] section the ripper always writes.
TEST(RipperSettings, ChecksKeysAreBoundedAndTheLogFollowsTheInstallation)
{
    testsupport::TempSettings temp;
    // Both offsets lie outside the range a drive can have: 5000 above it and -9999 below it.
    temp.writeIni("[General]\nread_offset=5000\nimage_read_offset=-9999\ntest_and_copy=1\n[AccurateRip]\nverify=1\n"
                  "server=http://127.0.0.1:9\n");
    const RipperSettings s = RipperSettings::read(common::IniFile(temp.iniPath()));
    // Out-of-range values are clamped to ±3000 rather than reset to a default.
    EXPECT_EQ(s.readOffset, 3000);
    EXPECT_EQ(s.imageReadOffset, -3000);
    // The argument picks the image offset when true and the drive offset when false.
    EXPECT_EQ(s.readOffsetFor(false), 3000);
    EXPECT_EQ(s.readOffsetFor(true), -3000);
    EXPECT_TRUE(s.testAndCopy);
    EXPECT_TRUE(s.accurateRip);
    EXPECT_EQ(s.accurateRipServer, "http://127.0.0.1:9");
    // No rip_log key is present, so the optional stays empty.
    EXPECT_FALSE(s.ripLog.has_value());

    // Each case gives the file text, whether it counts as a new installation, and whether the rip
    // log ends up on.
    struct Case {
        QByteArray ini;
        bool newInstallation;
        bool logOn;
    };
    // No file and a file with only [skins] lack [General], so both count as new and the log is on;
    // once [general] exists the log is off unless rip_log=1.
    for (const Case& c : {Case{{}, true, true}, Case{"[skins]\nskin=2\n", true, true},
                          Case{"[general]\ncddb_automatically=1\n", false, false},
                          Case{"[skins]\nskin=2\n[general]\nrip_log=0\n", false, false},
                          Case{"[general]\nrip_log=1\n", false, true}}) {
        // An empty text is written and then the file is removed, so the first case sees no file at
        // all rather than an empty one.
        temp.writeIni(c.ini);
        if (c.ini.isEmpty())
            QFile::remove(temp.iniPath());
        const common::IniFile ini(temp.iniPath());
        EXPECT_EQ(RipperSettings::isNewInstallation(ini), c.newInstallation) << c.ini.constData();
        // With ripLog unset, ripLogOn follows the installation flag, as in the first three cases;
        // a rip_log key overrides it in the last two.
        EXPECT_EQ(RipperSettings::read(ini).ripLogOn(RipperSettings::isNewInstallation(ini)), c.logOn) << c.ini.constData();
    }
}
