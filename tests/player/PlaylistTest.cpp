// The playlist without its window: next and previous at the ends, the current and playing
// entries across removals, what a folder adds, and the round trip through oggplayer.ini.

#include "common/IniFile.h"
#include "player/Playlist.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

player::Playlist listOf(int count)
{
    player::Playlist list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("/x/%1.ogg").arg(i + 1), QStringLiteral("song %1").arg(i + 1), 1000u * unsigned(i + 1));
    return list;
}

TEST(Playlist, NextAndPreviousStopAtTheEnds)
{
    const struct {
        int count, current, next, previous;
    } cases[] = {
        {0, -1, -1, -1},  // empty: nowhere to go
        {3, -1, 0, -1},   // no current entry: Next goes to the first, Previous nowhere
        {3, 0, 1, -1},
        {3, 1, 2, 0},
        {3, 2, -1, 1},    // the last: Next nowhere
        {1, 0, -1, -1},
    };
    for (const auto& c : cases) {
        player::Playlist list = listOf(c.count);
        list.setCurrent(c.current);
        EXPECT_EQ(list.next(), c.next) << c.count << "/" << c.current;
        EXPECT_EQ(list.previous(), c.previous) << c.count << "/" << c.current;
    }
    // An index outside the list leaves the current entry where it was.
    player::Playlist list = listOf(2);
    list.setCurrent(1);
    list.setCurrent(2);
    list.setCurrent(-2);
    EXPECT_EQ(list.current(), 1);
}

TEST(Playlist, RemoveRenumbersAndMovesTheCurrentAndPlayingEntries)
{
    const struct {
        int removed, current, playing;
        int currentAfter, playingAfter;
    } cases[] = {
        {1, 1, 1, 1, -1},   // the current one: its successor becomes current; nothing plays any more
        {3, 3, 0, 2, 0},    // the last one: the new last becomes current
        {0, 2, 3, 1, 2},    // before both: they move down
        {3, 1, 2, 1, 2},    // after both: they stay
        {-1, 1, 1, 1, 1},   // outside the list: nothing happens
        {4, 1, 1, 1, 1},
        {2, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        player::Playlist list = listOf(4);
        list.setCurrent(c.current);
        list.setPlaying(c.playing);
        list.remove(c.removed);
        EXPECT_EQ(list.count(), c.removed >= 0 && c.removed < 4 ? 3 : 4);
        EXPECT_EQ(list.current(), c.currentAfter);
        EXPECT_EQ(list.playing(), c.playingAfter);
    }
    // The rest are numbered 1, 2, 3 and keep their texts.
    player::Playlist list = listOf(4);
    list.remove(1);
    EXPECT_EQ(player::Playlist::numberText(1), QStringLiteral("2"));
    EXPECT_EQ(list.at(1).fileName, QStringLiteral("/x/3.ogg"));
    EXPECT_EQ(list.at(1).songName, QStringLiteral("song 3"));
    EXPECT_EQ(list.at(1).time, QStringLiteral("00:03"));
    EXPECT_TRUE(list.at(3).fileName.isEmpty());
    // The only entry removed: nothing is current.
    player::Playlist one = listOf(1);
    one.setCurrent(0);
    one.remove(0);
    EXPECT_EQ(one.current(), -1);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.current(), -1);
}

TEST(Playlist, FoldersAddTheirMatchingFilesByNameAndFilesComeAsGiven)
{
    QTemporaryDir dir;
    for (const char* name : {"b.ogg", "a.ogg", "c.wav", "notes.txt", ".hidden.ogg"})
        testsupport::writeFile(QDir(dir.path()).filePath(QString::fromLatin1(name)), "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub.ogg"));  // a folder is never a file to add
    const QString folder = dir.path();
    const auto in = [&](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); };

    EXPECT_EQ(player::Playlist::filesToAdd({folder, QStringLiteral("/x/given.mp3")}, {"*.ogg", "*.wav"}),
              (QStringList{in("a.ogg"), in("b.ogg"), in("c.wav"), QStringLiteral("/x/given.mp3")}));
    EXPECT_EQ(player::Playlist::filesToAdd({folder}, {"*.ogg"}, QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{in(".hidden.ogg"), in("a.ogg"), in("b.ogg")}));
}

TEST(Playlist, SavedAndReadBackWholeWithOtherSectionsKept)
{
    testsupport::TempSettings settings;
    const QString path = QDir(settings.folder()).filePath(QStringLiteral("oggplayer.ini"));
    testsupport::writeFile(path, "[plugins]\ncount=0\n[listcount]\nlistcount=5\n[5]\nfilename=/old\n");
    player::Playlist list = listOf(2);
    list.append(QStringLiteral("/x/夜の歌 [1].ogg"), QStringLiteral("Ἀνδρέας-夜の歌"), 3723000);
    {
        common::IniFile ini(path);
        ASSERT_TRUE(list.save(ini));
    }
    const common::IniFile ini(path);
    const player::Playlist back = player::Playlist::read(ini);
    ASSERT_EQ(back.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.at(i).fileName, list.at(i).fileName);
        EXPECT_EQ(back.at(i).songName, list.at(i).songName);
        EXPECT_EQ(back.at(i).time, list.at(i).time);
    }
    EXPECT_EQ(back.at(2).time, QStringLiteral("1:02:03"));
    EXPECT_EQ(back.current(), -1);
    EXPECT_FALSE(ini.sections().contains(QStringLiteral("5")));
    EXPECT_EQ(ini.readInteger("plugins", "count", -1), 0);
}

// Saving over a file changes only what differs; what the list does not hold goes: entries past
// the new end, numbered sections not named as the list names them ("01"), stray keys.
// Another program's change made after this object read the file (the plug-in choices) stays.
TEST(Playlist, SavedOverAnOldListKeepsNothingStaleAndLosesNoOtherChange)
{
    testsupport::TempSettings settings;
    const QString path = QDir(settings.folder()).filePath(QStringLiteral("oggplayer.ini"));
    testsupport::writeFile(path, "[listcount]\nlistcount=4\nextra=1\n[1]\nfilename=/x/1.ogg\nsongname=one\ntime=00:01\n"
                                 "[01]\nfilename=/x/zero.ogg\n[2]\nfilename=/old\nsongname=two\ntime=00:02\nrating=5\n"
                                 "[3]\nfilename=/x/3.ogg\n[4]\nfilename=/x/4.ogg\n");
    common::IniFile ini(path);
    player::Playlist list = player::Playlist::read(ini);
    list.remove(3);
    list.remove(2);
    ASSERT_EQ(list.count(), 2);
    list.remove(1);
    list.append(QStringLiteral("/x/2.ogg"), QStringLiteral("two"), 2000);
    {
        common::IniFile other(path);
        ASSERT_TRUE(other.writeBool(QStringLiteral("plugins"), QStringLiteral("pluginfirst"), true));
    }
    ASSERT_TRUE(list.save(ini));

    const common::IniFile back(path);
    QStringList sections = back.sections();
    sections.sort();
    EXPECT_EQ(sections, (QStringList{"1", "2", "listcount", "plugins"}));
    EXPECT_EQ(back.keys(QStringLiteral("listcount")), QStringList{"listcount"});
    EXPECT_EQ(back.readInteger("listcount", "listcount", 0), 2);
    EXPECT_EQ(back.keys(QStringLiteral("2")).size(), 3);
    const player::Playlist saved = player::Playlist::read(back);
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(saved.at(0).fileName, QStringLiteral("/x/1.ogg"));
    EXPECT_EQ(saved.at(0).time, QStringLiteral("00:01"));
    EXPECT_EQ(saved.at(1).fileName, QStringLiteral("/x/2.ogg"));
    EXPECT_EQ(saved.at(1).songName, QStringLiteral("two"));
    EXPECT_TRUE(back.readBool("plugins", "pluginfirst", false));
}

} // namespace
