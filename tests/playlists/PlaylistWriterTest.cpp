// The M3U and PLS layouts byte for byte, the format a name asks for, and a replacement that
// either completes or leaves the earlier file whole.
#include "playlists/LabelListing.h"
#include "playlists/PlaylistWriter.h"
#include "support/FileSizeLimit.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using playlists::PlaylistEntry;
using playlists::PlaylistFormat;

namespace {

// The second entry has a non-ASCII name and a length of -1, so the layouts show UTF-8 bytes and a
// negative length.
const std::vector<PlaylistEntry> twoEntries{
    {QStringLiteral("/music/a.mp3"), QStringLiteral("Artist - Song"), 215},
    {QStringLiteral("/music/Été b.wav"), QStringLiteral("Été b.wav"), -1},
};

// Lists regular files, hidden ones included, so a temporary file left by a failed write would show
// up.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(PlaylistWriter, LayoutsByteForByte)
{
    // M3U: a header line, then for each entry an EXTINF line with an empty duration field and the
    // title, then the path, all CRLF-ended UTF-8.
    EXPECT_EQ(playlists::m3uBytes(twoEntries),
              "#EXTM3U\r\n#EXTINF:,Artist - Song\r\n/music/a.mp3\r\n"
              "#EXTINF:,\xC3\x89t\xC3\xA9 b.wav\r\n/music/\xC3\x89t\xC3\xA9 b.wav\r\n");
    // PLS numbers the entries from 1 with File, Title and Length keys, then ends with the count
    // and the version.
    EXPECT_EQ(playlists::plsBytes(twoEntries),
              "[playlist]\r\nFile1=/music/a.mp3\r\nTitle1=Artist - Song\r\nLength1=215\r\n"
              "File2=/music/\xC3\x89t\xC3\xA9 b.wav\r\nTitle2=\xC3\x89t\xC3\xA9 b.wav\r\nLength2=-1\r\n"
              "NumberOfEntries=2\r\nVersion=2\r\n");
    // A list that leaves rows out and keeps their numbers, as a rip of some tracks writes it.
    EXPECT_EQ(playlists::plsBytes({{QStringLiteral("/r/Track-01.mp3"), QStringLiteral("Track-01"), 200, 1},
                                   {QStringLiteral("/r/Track-03.mp3"), QStringLiteral("Track-03"), 0, 3}},
                                  4),
              "[playlist]\r\nFile1=/r/Track-01.mp3\r\nTitle1=Track-01\r\nLength1=200\r\n"
              "File3=/r/Track-03.mp3\r\nTitle3=Track-03\r\nLength3=0\r\nNumberOfEntries=4\r\nVersion=2\r\n");
    // An empty list still writes its header, and PLS says NumberOfEntries=0.
    EXPECT_EQ(playlists::m3uBytes({}), "#EXTM3U\r\n");
    EXPECT_EQ(playlists::plsBytes({}), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
    // A line break inside a value cannot split the entry.
    EXPECT_EQ(playlists::m3uBytes({{QStringLiteral("/a.mp3"), QStringLiteral("one\r\ntwo"), 1}}),
              "#EXTM3U\r\n#EXTINF:,one  two\r\n/a.mp3\r\n");
    // One blank line first, then a two-digit 1-based number, the first field and the second,
    // separated by spaces and ended by CRLF.
    EXPECT_EQ(playlists::labelListing({{QStringLiteral("03:35"), QStringLiteral("Artist - Song")},
                                       {QStringLiteral("4.76MB"), QStringLiteral("b.mp3")}}),
              " \r\n01     03:35    Artist - Song\r\n02     4.76MB    b.mp3\r\n");
}

// The extension decides, in any case, and m3u8 counts as M3U; a dot in a folder name does not
// count, and any other name gives no format.
TEST(PlaylistWriter, FormatOfFileName)
{
    const struct {
        const char* name;
        std::optional<PlaylistFormat> format;
    } cases[] = {
        {"/x/list.m3u", PlaylistFormat::M3u}, {"/x/LIST.PLS", PlaylistFormat::Pls},
        {"/x/a.M3U8", PlaylistFormat::M3u},   {"/x/list", std::nullopt},
        {"/x/list.txt", std::nullopt},        {"/x.pls/list", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlists::formatOfFileName(QString::fromUtf8(c.name)), c.format) << c.name;
}

// writeFileAtomically either replaces the file whole or leaves the old one untouched, and reports
// why in error.
TEST(PlaylistWriter, AReplacementThatFailsKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.pls");
    QString error;
    ASSERT_TRUE(playlists::writeFileAtomically(path, "first", &error)) << error.toStdString();
    ASSERT_TRUE(playlists::writeFileAtomically(path, "second", &error));
    EXPECT_EQ(testsupport::readFile(path), "second");

    {  // a full disk
        // A 4-byte file size limit for this scope stands for the full disk, so the longer text
        // cannot be written.
        testsupport::FileSizeLimit full(4);
        EXPECT_FALSE(playlists::writeFileAtomically(path, "a much longer third text", &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readFile(path), "second");
    // After the failure no temporary file is left beside the list.
    EXPECT_EQ(filesIn(dir.path()), QStringList{"list.pls"});

    {  // a folder the user may not write to
        // The error is cleared first so that its being non-empty proves this failure set it.
        testsupport::ReadOnlyFolder readOnly(dir.path());
        error.clear();
        EXPECT_FALSE(playlists::writeFileAtomically(path, "third", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(testsupport::readFile(path), "second");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"list.pls"});
}
