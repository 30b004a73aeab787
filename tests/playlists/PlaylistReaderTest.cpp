// Which lines of a playlist name files, how each name becomes a path, and the line reported
// for the first malformed one.
#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"

#include <gtest/gtest.h>

using playlists::readPlaylist;

// With "/pl" as the playlist's folder, relative names resolve against it with backslashes read as
// slashes and dot segments collapsed ("../b.mp3" gives "/b.mp3"), drive-letter names stay as
// written, file URLs are percent-decoded, http lines are dropped, and PLS keys match in any case.
TEST(PlaylistReader, PathsFromEveryKindOfPlaylist)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList paths;
    } cases[] = {
        {"our M3U", "#EXTM3U\r\n#EXTINF:,A - B\r\n/m/a.mp3\r\n#EXTINF:,c\r\n/m/c d.wav\r\n", {"/m/a.mp3", "/m/c d.wav"}},
        {"M3U without #EXTM3U, LF only, blank lines", "\n/m/a.mp3\n\n  /m/b.mp3  \n", {"/m/a.mp3", "/m/b.mp3"}},
        {"#EXTM3U with durations", "#EXTM3U\n#EXTINF:215,Song\nsongs/a.mp3\n", {"/pl/songs/a.mp3"}},
        {"relative names with backslashes and dots", "sub\\a.mp3\n../b.mp3\n./c.mp3\n",
         {"/pl/sub/a.mp3", "/b.mp3", "/pl/c.mp3"}},
        {"drive letters stay as written", "C:\\music\\a.mp3\r\nd:/x.wav\r\n", {"C:\\music\\a.mp3", "d:/x.wav"}},
        {"file URLs; web streams skipped", "file:///m/a%20b.mp3\nhttp://radio.example/stream\n", {"/m/a b.mp3"}},
        {"a ripper's PLS", "[playlist]\r\nFile1=/r/Track-01.mp3\r\nTitle1=Track-01\r\nLength1=200\r\n"
                           "File3=/r/Track-03.mp3\r\nTitle3=Track-03\r\nLength3=0\r\nNumberOfEntries=4\r\nVersion=2\r\n",
         {"/r/Track-01.mp3", "/r/Track-03.mp3"}},
        {"PLS keys in any case, a drive path and a relative one", "[Playlist]\nfile1 = C:\\a.mp3\nFILE2=b.wav\n",
         {"C:\\a.mp3", "/pl/b.wav"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF/m/\xC3\xA9t\xC3\xA9.mp3\n", {"/m/\u00E9t\u00E9.mp3"}},
        {"Windows-1252 of an older program", "/m/caf\xE9 \x80.mp3\r\n", {"/m/caf\u00E9 \u20AC.mp3"}},
        {"empty", "", {}},
    };
    // The UTF-8 case starts with a byte-order mark that must not reach the path, and the
    // Windows-1252 case maps 0xE9 and 0x80 to é and €.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readPlaylist(c.bytes, QStringLiteral("/pl"));
        EXPECT_EQ(result.paths, c.paths);
        // errorLine 0 means no malformed line; the error text is printed only if that fails.
        EXPECT_EQ(result.errorLine, 0) << result.error.toStdString();
    }
}

TEST(PlaylistReader, MalformedLinesAreSkippedAndTheFirstIsReported)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList paths;
        int errorLine;
    } cases[] = {
        {"PLS line without a key", "[playlist]\nFile1=/a.mp3\ngarbage\nFile2=/b.mp3\nmore garbage\n",
         {"/a.mp3", "/b.mp3"}, 3},
        {"File key without a number or a value", "[playlist]\nFile=/a.mp3\nFile2=\nFile3=/c.mp3\n", {"/c.mp3"}, 2},
        {"control characters", "/a.mp3\n/b\x01.mp3\n/c\x1F.mp3\n/d.mp3\n", {"/a.mp3", "/d.mp3"}, 2},
        {"no text at all", QByteArray("/a.mp3\n\n/b\0.mp3\n/d.mp3\n", 21), {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readPlaylist(c.bytes, QStringLiteral("/pl"));
        EXPECT_EQ(result.paths, c.paths);
        EXPECT_EQ(result.errorLine, c.errorLine);
        // Any malformed line also gives a non-empty message.
        EXPECT_FALSE(result.error.isEmpty());
    }
}

// Names with '=', '#' and non-ASCII characters must survive both writers; they are absolute, so
// the "/x" folder plays no part.
TEST(PlaylistReader, ReadsBackWhatTheWritersWrite)
{
    const std::vector<playlists::PlaylistEntry> entries{
        {QStringLiteral("/m/a=b.mp3"), QStringLiteral("t"), 1},
        {QStringLiteral("/m/#hash.wav"), QStringLiteral("u"), 2},
        {QStringLiteral("/m/\u65E5\u672C.mp3"), QStringLiteral("v"), 3},
    };
    const QStringList paths{entries[0].path, entries[1].path, entries[2].path};
    EXPECT_EQ(readPlaylist(playlists::plsBytes(entries), QStringLiteral("/x")).paths, paths);
    EXPECT_EQ(readPlaylist(playlists::m3uBytes(entries), QStringLiteral("/x")).paths, paths);
}
