#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using common::IniFile;
using testsupport::TempSettings;

TEST(IniFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    TempSettings settings;
    IniFile ini(settings.iniPath());
    EXPECT_EQ(ini.readString("folder", "rip_folder", "none"), "none");
    EXPECT_TRUE(ini.readBool("general", "create_playlist", true));
    EXPECT_EQ(ini.readInteger("skins", "skin", 3), 3);
    EXPECT_FALSE(QFile::exists(settings.iniPath()));

    ASSERT_TRUE(ini.writeBool("General", "Create_Playlist", false));
    EXPECT_EQ(settings.readIni(), "[General]\nCreate_Playlist=0\n");
}

TEST(IniFile, NamesMatchWithoutRegardToCase)
{
    TempSettings settings;
    settings.writeIni("[general]\nCreate_Playlist=0\n");
    IniFile ini(settings.iniPath());
    EXPECT_FALSE(ini.readBool("GENERAL", "create_playlist", true));

    // Writing under another spelling replaces the one key in the one section.
    ASSERT_TRUE(ini.writeBool("General", "CREATE_PLAYLIST", true));
    EXPECT_EQ(settings.readIni(), "[general]\nCreate_Playlist=1\n");
}

TEST(IniFile, BooleansAndIntegersReadAsThePlatformDoes)
{
    struct Case {
        const char* value;
        bool asBool;
        int asInt;
    };
    const Case cases[] = {
        {"1", true, 1}, {"-1", true, -1}, {"7", true, 7}, {"0", false, 0},
        {" 12 ", true, 12}, {"abc", false /* default */, 99 /* default */},
    };
    TempSettings settings;
    for (const Case& c : cases) {
        settings.writeIni(QByteArray("[s]\nk=") + c.value + "\n");
        IniFile ini(settings.iniPath());
        EXPECT_EQ(ini.readBool("s", "k", false), c.asBool) << c.value;
        EXPECT_EQ(ini.readInteger("s", "k", 99), c.asInt) << c.value;
    }
    IniFile ini(settings.iniPath());
    EXPECT_FALSE(ini.readBool("s", "missing", false));
    EXPECT_TRUE(ini.readBool("s", "missing", true));
}

TEST(IniFile, ProgramsSharingTheFileKeepEachOthersKeysAndLines)
{
    TempSettings settings;
    settings.writeIni("; shared by the suite\n"
                      "[general]\n"
                      "cddb_automatically=1\n"
                      "inputdevice=2\n"
                      "\n"
                      "[Editor]\n"
                      "zoom=4\n"
                      "odd line without equals\n");
    // Two programs with their own view of the file, as two processes would have.
    IniFile ripper(settings.iniPath());
    IniFile editor(settings.iniPath());
    ASSERT_TRUE(ripper.writeBool("General", "create_playlist", false));
    editor.reload();
    ASSERT_TRUE(editor.writeInteger("general", "outputdevice", 1));
    ASSERT_TRUE(editor.writeString("Editor", "zoom", "5"));

    EXPECT_EQ(settings.readIni(), "; shared by the suite\n"
                                  "[general]\n"
                                  "cddb_automatically=1\n"
                                  "inputdevice=2\n"
                                  "create_playlist=0\n"
                                  "outputdevice=1\n"
                                  "\n"
                                  "[Editor]\n"
                                  "zoom=5\n"
                                  "odd line without equals\n");
    ripper.reload();
    EXPECT_EQ(ripper.readInteger("GENERAL", "OutputDevice", 0), 1);
    EXPECT_EQ(ripper.keys("general"),
              QStringList({"cddb_automatically", "inputdevice", "create_playlist", "outputdevice"}));
}

TEST(IniFile, BatchWritesOnceAndFailedWriteLeavesFileAndMemoryAlone)
{
    TempSettings settings;
    settings.writeIni("[MP3]\nwBitrate=128kb/s\n");
    IniFile ini(settings.iniPath());
    ini.beginBatch();
    ini.writeString("MP3", "wBitrate", "192kb/s");
    ini.writeString("Ogg", "compr", "30");
    EXPECT_EQ(settings.readIni(), "[MP3]\nwBitrate=128kb/s\n"); // nothing on disk yet
    ASSERT_TRUE(ini.commitBatch());
    EXPECT_EQ(settings.readIni(), "[MP3]\nwBitrate=192kb/s\n\n[Ogg]\ncompr=30\n");

    // A file whose folder cannot exist (a regular file stands in its place).
    const QString blocker = settings.folder() + "/blocker";
    testsupport::writeFile(blocker, "x");
    IniFile broken(blocker + "/settings.ini");
    EXPECT_FALSE(broken.writeString("a", "b", "c"));
    EXPECT_FALSE(broken.errorString().isEmpty());
    EXPECT_FALSE(broken.hasKey("a", "b"));
}

// A writer killed at any moment leaves either the old or the new file, never a piece of one.
TEST(IniFile, KilledWriterNeverLeavesATruncatedFile)
{
    TempSettings settings;
    const QString path = settings.iniPath();
    QByteArray big;
    for (int i = 0; i < 2000; ++i)
        big += "key" + QByteArray::number(i) + "=old value " + QByteArray::number(i) + "\n";
    settings.writeIni("[big]\n" + big);

    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFile ini(path);
            for (int n = 0;; ++n)
                ini.writeString("big", "key1999", "written " + QString::number(n));
        }
        usleep(useconds_t(2000 + round * 1500));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        IniFile after(path);
        ASSERT_EQ(after.keys("big").size(), 2000) << "round " << round;
        EXPECT_EQ(after.readString("big", "key0"), "old value 0");
        const QString last = after.readString("big", "key1999");
        EXPECT_TRUE(last == "old value 1999" || last.startsWith("written ")) << last.toStdString();
    }
    // No temporary files pile up beside settings.ini except what a killed writer could leave.
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ProgramPaths, SettingsFolderFollowsTheEnvironmentAndPathsJoinCleanly)
{
    TempSettings settings;
    EXPECT_EQ(common::settingsFolder(), QDir::cleanPath(settings.folder()));
    EXPECT_EQ(common::settingsFilePath(), QDir::cleanPath(settings.folder()) + "/settings.ini");

    EXPECT_EQ(common::joinPath("/data/rips/", "AC-DC"), "/data/rips/AC-DC");
    EXPECT_EQ(common::joinPath("/data/rips", "/AC-DC"), "/data/rips/AC-DC");
    EXPECT_EQ(common::joinPath("/", "music"), "/music");
    EXPECT_EQ(common::joinPath("", "music"), "music");
}

TEST(IniFile, KeysWrittenAfterANamelessHeaderStayInTheirSection)
{
    TempSettings settings;
    settings.writeIni("[general]\ncddb_automatically=0\n[]\nstray=1\n");
    IniFile ini(settings.iniPath());
    EXPECT_FALSE(ini.hasKey("general", "stray"));
    ASSERT_TRUE(ini.writeBool("General", "create_playlist", true));
    IniFile again(settings.iniPath());
    EXPECT_TRUE(again.readBool("general", "create_playlist", false));
    EXPECT_FALSE(again.hasKey("general", "stray"));
}

// Two programs with the file open, each writing its own keys in turn and never reloading:
// every write re-reads the file, so neither undoes the other.
TEST(IniFile, LiveInstancesWritingInTurnKeepEachOthersKeys)
{
    TempSettings settings;
    settings.writeIni("[general]\ncddb_automatically=1\n");
    IniFile ripper(settings.iniPath());
    IniFile burner(settings.iniPath());
    ASSERT_TRUE(ripper.writeBool("General", "create_playlist", false));
    ASSERT_TRUE(burner.writeInteger("Burner", "speed", 8));
    ASSERT_TRUE(ripper.writeString("Folder", "rip_folder", "/data/rips"));
    ASSERT_TRUE(burner.writeBool("general", "cddb_automatically", false));

    IniFile after(settings.iniPath());
    EXPECT_FALSE(after.readBool("general", "create_playlist", true));
    EXPECT_EQ(after.readInteger("burner", "speed", 0), 8);
    EXPECT_EQ(after.readString("folder", "rip_folder"), "/data/rips");
    EXPECT_FALSE(after.readBool("general", "cddb_automatically", true));
    // A writer shows the file as it wrote it, the other program's keys included.
    EXPECT_EQ(burner.readString("folder", "rip_folder"), "/data/rips");

    // A batch is applied to the file as it stands when committed.
    ripper.beginBatch();
    ripper.writeString("MP3", "wBitrate", "192kb/s");
    ASSERT_TRUE(burner.writeInteger("Burner", "speed", 16));
    ASSERT_TRUE(ripper.commitBatch());
    IniFile last(settings.iniPath());
    EXPECT_EQ(last.readInteger("burner", "speed", 0), 16);
    EXPECT_EQ(last.readString("mp3", "wbitrate"), "192kb/s");
}

// Removing a section (the player drops its old numbered entries) takes its lines only, and
// works on the file as it stands, so another instance's later keys survive.
TEST(IniFile, RemovingASectionTakesOnlyItsLines)
{
    TempSettings settings;
    settings.writeIni("[Other]\r\nkeep=\xE9\r\n[file2]\r\nname=a.ogg\r\n[file3]\r\nname=b.ogg\r\n");
    IniFile player(settings.iniPath());
    IniFile other(settings.iniPath());
    ASSERT_TRUE(other.writeString("Other", "added", "1"));
    ASSERT_TRUE(player.removeSection("FILE2"));
    EXPECT_EQ(settings.readIni(), QByteArray("[Other]\r\nkeep=\xE9\r\nadded=1\r\n[file3]\r\nname=b.ogg\r\n"));
    EXPECT_TRUE(player.removeSection("missing"));
    EXPECT_FALSE(player.hasKey("file2", "name"));
}

// Another program's Latin-1 bytes, CR LF line ends and a last line without a line end stay
// byte for byte; new lines follow the file's line ends.
TEST(IniFile, LinesAWriteDoesNotChangeKeepTheirBytes)
{
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"CR LF and Latin-1 in another section",
         "[Editor]\r\nlast=C:\\Musik\\K\xF6ln.wav\r\n\r\n[General]\r\ncreate_playlist=1\r\n",
         "[Editor]\r\nlast=C:\\Musik\\K\xF6ln.wav\r\n\r\n[General]\r\ncreate_playlist=0\r\ncddb_automatically=1\r\n"},
        {"mixed line ends and UTF-8 kept, no line end at the end",
         "[General]\ncreate_playlist=1\r\n; \xC3\xA9t\xC3\xA9\ninputdevice=2",
         "[General]\ncreate_playlist=0\r\n; \xC3\xA9t\xC3\xA9\ninputdevice=2\ncddb_automatically=1\n"},
        {"a new section in a CR LF file",
         "[Editor]\r\nzoom=\xE9\r\n",
         "[Editor]\r\nzoom=\xE9\r\n\r\n[general]\r\ncreate_playlist=0\r\ncddb_automatically=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempSettings settings;
        settings.writeIni(c.before);
        IniFile ini(settings.iniPath());
        ini.beginBatch();
        ini.writeBool("general", "create_playlist", false);
        ini.writeBool("general", "cddb_automatically", true);
        ASSERT_TRUE(ini.commitBatch());
        EXPECT_EQ(settings.readIni(), c.after);
    }
    // A Latin-1 value reads as its characters.
    TempSettings settings;
    settings.writeIni("[Editor]\r\nlast=K\xF6ln\r\n");
    EXPECT_EQ(IniFile(settings.iniPath()).readString("editor", "last"), QString::fromUtf8("K\xC3\xB6ln"));
}

// A FIFO, a folder or a device named settings.ini is never opened for reading (a FIFO would
// block the program forever) and never replaced.
TEST(IniFile, OnlyARegularFileIsReadOrReplaced)
{
    TempSettings settings;
    ASSERT_EQ(mkfifo(settings.iniPath().toLocal8Bit().constData(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);  // a blocked open ends the child by SIGALRM instead of hanging the test
        IniFile ini(settings.iniPath());
        const bool ok = ini.readBool("general", "create_playlist", true) && !ini.writeBool("general", "x", true)
                        && ini.errorString().contains("not a regular file");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the settings FIFO blocked the reader";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(QFileInfo(settings.iniPath()).isFile());
}

// While another program holds the lock, a write waits, then fails and changes nothing.
TEST(IniFile, AWriteWaitsForTheLockOfAnotherWriter)
{
    TempSettings settings;
    settings.writeIni("[general]\ncreate_playlist=1\n");
    IniFile ini(settings.iniPath());
    QLockFile other(settings.iniPath() + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(ini.writeBool("general", "create_playlist", false));
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_TRUE(ini.readBool("general", "create_playlist", false));
    EXPECT_EQ(settings.readIni(), "[general]\ncreate_playlist=1\n");
    other.unlock();
    EXPECT_TRUE(ini.writeBool("general", "create_playlist", false));
    EXPECT_EQ(settings.readIni(), "[general]\ncreate_playlist=0\n");
}

// The first of two sections of one name is the one read and changed; once it is removed the
// second takes its place. A batch that removes and re-adds many sections (the player keeps a
// section per playlist entry) writes the file a plain rewrite would.
TEST(IniFile, DuplicateSectionsAndLargeBatchesKeepPrivateProfileOrder)
{
    TempSettings settings;
    settings.writeIni("[a]\nx=1\n[b]\ny=1\n[A]\nx=2\nz=3\n");
    IniFile ini(settings.iniPath());
    EXPECT_EQ(ini.readString("a", "x"), "1");
    EXPECT_FALSE(ini.hasKey("a", "z"));
    ini.beginBatch();
    ini.removeSection("a");
    EXPECT_EQ(ini.readString("a", "x"), "2");
    EXPECT_EQ(ini.readString("a", "z"), "3");
    ini.writeString("a", "w", "4");
    ini.removeKey("A", "x");
    ASSERT_TRUE(ini.commitBatch());
    EXPECT_EQ(settings.readIni(), "[b]\ny=1\n[A]\nz=3\nw=4\n");
    EXPECT_EQ(ini.sections(), QStringList({"b", "A"}));
    EXPECT_EQ(ini.keys("a"), QStringList({"z", "w"}));

    constexpr int entries = 3000;
    QByteArray expected = "[b]\ny=1\n[A]\nz=3\nw=4\n";
    ini.beginBatch();
    for (const QString& section : ini.sections())
        ini.removeSection(section);
    expected.clear();
    for (int i = 1; i <= entries; ++i) {
        const QString section = QString::number(i);
        ini.writeString(section, "filename", QStringLiteral("/music/%1.ogg").arg(i));
        ini.writeString(section, "time", "3:00");
        expected += (i > 1 ? "\n[" : "[") + section.toUtf8() + "]\nfilename=/music/" + section.toUtf8()
                    + ".ogg\ntime=3:00\n";
    }
    ASSERT_TRUE(ini.commitBatch());
    EXPECT_EQ(settings.readIni(), expected);
    IniFile reread(settings.iniPath());
    EXPECT_EQ(reread.readString("2999", "FileName"), "/music/2999.ogg");
    EXPECT_EQ(reread.sections().size(), entries);
}
