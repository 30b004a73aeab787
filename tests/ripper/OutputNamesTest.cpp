// The names a rip gives its files: never two rows on one file, never a hidden file made of an
// extension alone; and a whole rip of such rows, its files and its playlist.
#include "ripper/OutputNames.h"
#include "RipFixtures.h"

#include <gtest/gtest.h>

using ripper::RipRow;

// Cut to a number of UTF-8 bytes, never inside a character (two, three and four bytes long).
TEST(OutputNames, CutToBytesKeepsWholeCharacters)
{
    const QString cjk = QString(90, QChar(0x97F3)); // 270 bytes
    EXPECT_EQ(ripper::cutToBytes(cjk, 255), QString(85, QChar(0x97F3)));
    EXPECT_EQ(ripper::cutToBytes(cjk, 254), QString(84, QChar(0x97F3)));
    const QString note = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // a surrogate pair, 4 bytes
    EXPECT_EQ(ripper::cutToBytes("a" + note + note, 8), "a" + note);
    EXPECT_EQ(ripper::cutToBytes("a" + note + note, 9), "a" + note + note);
    EXPECT_EQ(ripper::cutToBytes(QString::fromUtf8("\xC3\xA9t\xC3\xA9"), 3), QString::fromUtf8("\xC3\xA9t"));
    EXPECT_EQ(ripper::cutToBytes("short", 255), "short");
}

TEST(OutputNames, RowsWithoutTitleOrWithOneNameGetFilesOfTheirOwn)
{
    struct Case {
        const char* what;
        std::vector<RipRow> rows;
        QStringList expected; // every row's name afterwards
    };
    const auto row = [](const char* caption, const char* name, bool checked = true) {
        return RipRow{caption, QString::fromUtf8(name), 75, 0, checked, {}};
    };
    const Case cases[] = {
        {"repeats and empty titles",
         {row("01", "Intro.mp3"), row("02", "Intro.mp3"), row("03", ".mp3"), row("04", " .mp3"), row("05", "Song.mp3")},
         {"Intro.mp3", "Intro (2).mp3", "Track-03.mp3", "Track-04.mp3", "Song.mp3"}},
        {"a third repeat, names differing in case only, blanks around a name",
         {row("01", "a.wav"), row("02", " a.wav "), row("03", "A.wav"), row("04", "b.wav")},
         {"a.wav", "a (2).wav", "A (3).wav", "b.wav"}},
        {"an empty title meeting a row already named so, and a name made free by the suffix",
         {row("01", "Track-02.Ogg"), row("02", ".Ogg"), row("03", "Track-02 (2).Ogg")},
         {"Track-02.Ogg", "Track-02 (2).Ogg", "Track-02 (2) (2).Ogg"}},
        {"unchecked rows neither change nor take a name",
         {row("01", "x.mp3", false), row("02", "x.mp3"), row("03", ".mp3", false)},
         {"x.mp3", "x.mp3", ".mp3"}},
        {"a name without an extension", {row("01", "Nameless"), row("02", "Nameless")}, {"Nameless", "Nameless (2)"}},
        {"titles longer than a file name keep their extension, and stay apart",
         {row("01", (std::string(300, 'x') + ".mp3").c_str()), row("02", (std::string(300, 'x') + ".mp3").c_str()),
          row("03", (std::string(3, 'y') + std::string(90 * 3, 'z') + ".Ogg").c_str())},
         {QString(251, 'x') + ".mp3", QString(247, 'x') + " (2).mp3", "yyy" + QString(248, 'z') + ".Ogg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        for (const RipRow& r : ripper::withDistinctNames(c.rows))
            names << r.name;
        EXPECT_EQ(names, c.expected);
    }
}
