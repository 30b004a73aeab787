/*
 * Checks reading a CDDB entry into a caller's buffer with CDDBGetDiskInfo. Each answer is turned
 * into text with CRLF line ends, decoded as UTF-8 or else as Latin-1, and cut at whole lines or
 * whole characters to fit the buffer. The uncut entry stays available through CDDBWholeDiskInfo. A
 * read that follows a query in the same lookup only gets what is left of that lookup's time
 * budget. Match records that name no valid entry send nothing, and CDDBSetOption is checked for
 * which values it takes.
 */
#include "CddbLookupFixture.h"

#include <QThread>

#include <cstring>
#include <vector>

using namespace cddbtest;

namespace {

// A match for category rock and id 0200b401, the disc the fixture queries. All other fields stay
// zero.
CDDBMatch rockMatch()
{
    CDDBMatch match{};
    std::strcpy(match.category, "rock");
    std::strcpy(match.discId, "0200b401");
    return match;
}

} // namespace

TEST_F(CddbLookup, ReadGivesTheEntryWithCrLfLines)
{
    struct Case {
        const char* what;
        Reply reply;
        int result;
        const char* entry;
        CDDBOutcome outcome = CDDBOutcome::Answered;
        const char* reason = "";
    };
    // Lines ending in LF come back as CRLF, and an entry without the "." terminator is still taken
    // whole. Text after the terminator is dropped. NUL and tab each become a blank. In the mixed
    // case the answer as a whole is not valid UTF-8, so all of it is read as Latin-1, and even the
    // valid "ö" becomes the two characters "Ã¶".
    const Case cases[] = {
        {"entry in several scripts",
         Reply::answer("210 rock 0200b401 CD database entry follows (until terminating `.')\r\n"
                       "# xmcd\r\nDISCID=0200b401\r\nDTITLE=Μάνος Χατζιδάκις / 東京事変\r\nTTITLE0=Ελληνικά 日本語\r\n.\r\n"),
         1, "# xmcd\r\nDISCID=0200b401\r\nDTITLE=Μάνος Χατζιδάκις / 東京事変\r\nTTITLE0=Ελληνικά 日本語\r\n"},
        {"LF lines, no terminator", Reply::answer("210 rock 0200b401 entry\nDTITLE=A / B\nTTITLE0=One"), 1,
         "DTITLE=A / B\r\nTTITLE0=One\r\n"},
        {"text after the terminator is not entry", Reply::answer("210 rock 0200b401\r\nTTITLE0=One\r\n.\r\nTTITLE1=X\r\n"),
         1, "TTITLE0=One\r\n"},
        {"NUL and tab", Reply::answer(literalBytes("210 rock 0200b401\r\nTTITLE0=a\x00y\tx\r\n.\r\n")),
         1, "TTITLE0=a y x\r\n"},
        // Older entries are stored in Latin-1: an answer that is not UTF-8 is read as Latin-1.
        {"Latin-1 entry", Reply::answer(literalBytes("210 rock 0200b401\r\nDTITLE=Bj\xF6rk / D\xE9" "but\r\nTTITLE0=\xC0 la\r\n.\r\n")),
         1, "DTITLE=Björk / Début\r\nTTITLE0=À la\r\n"},
        {"bytes that are not UTF-8, among UTF-8", Reply::answer(literalBytes("210 rock 0200b401\r\nTTITLE0=Köln\xc0\xafz\r\n.\r\n")),
         1, "TTITLE0=KÃ\xC2\xB6lnÀ¯z\r\n"},
        {"entry not found", Reply::answer("401 rock 0200b401 No such CD entry in database\r\n"), 0, "",
         CDDBOutcome::NoMatch, "no such entry"},
        {"server error", Reply::http(503, "210 rock 0200b401\r\nTTITLE0=No\r\n.\r\n"), 0, "", CDDBOutcome::Failed,
         "HTTP 503"},
        {"CDDB error", Reply::answer("402 Server error.\r\n"), 0, "", CDDBOutcome::Failed, "server error 402 Server error."},
        {"garbage", Reply::answer("<html>\r\n<body>It works!</body>\r\n"), 0, "", CDDBOutcome::Failed,
         "unreadable answer"},
        {"connection closed", Reply::hangup(), 0, "", CDDBOutcome::Failed, "connection closed without an answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveReply(c.reply);
        const CDDBMatch match = rockMatch();
        char entry[32000];
        // The buffer is filled with 'x' first, so a missing terminator or leftover bytes would
        // show in the comparison. A failure must leave an empty string.
        std::memset(entry, 'x', sizeof entry);
        EXPECT_EQ(CDDBGetDiskInfo(&match, entry, sizeof entry), c.result);
        EXPECT_STREQ(entry, c.entry);
        EXPECT_EQ(CDDBLastResult().outcome, c.outcome);
        EXPECT_EQ(CDDBLastResult().reason, c.reason);
        ASSERT_EQ(server->requests().size(), 1u);
        // The read command is built from the match's category and id.
        EXPECT_EQ(server->requests()[0].cmd, "cddb read rock 0200b401");
    }
}

// The size includes the terminating NUL. 27 holds both 13-byte lines, but 26 leaves only 25 bytes
// of text, so only one whole line fits. At 5 not even the first line fits, so it is cut to 4
// bytes, and size 1 holds only the NUL.
TEST_F(CddbLookup, ReadIntoASmallBufferKeepsWholeLines)
{
    serveReply(Reply::answer("210 rock 0200b401\r\nTTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\n.\r\n"));
    const CDDBMatch match = rockMatch();
    struct Case {
        int size;
        const char* entry;
    };
    // "TTITLE0=One\r\n" is 13 bytes, the second line another 13.
    const Case cases[] = {{27, "TTITLE0=One\r\nTTITLE1=Two\r\n"}, {26, "TTITLE0=One\r\n"}, {14, "TTITLE0=One\r\n"},
                          {5, "TTIT"}, {1, ""}};
    for (const Case& c : cases) {
        char entry[64];
        ASSERT_EQ(CDDBGetDiskInfo(&match, entry, c.size), 1) << c.size;
        EXPECT_STREQ(entry, c.entry) << c.size;
    }
    // A character is never split.
    serveReply(Reply::answer("210 rock 0200b401\r\nTTITLE0=日本\r\n.\r\n"));
    char entry[64];
    // "TTITLE0=" is 8 bytes and each character 3, and size 13 leaves 12 bytes of text. The first
    // character ends at 11 and fits, but the second would reach 14, and the CRLF after the first
    // does not fit either.
    ASSERT_EQ(CDDBGetDiskInfo(&match, entry, 13), 1);
    EXPECT_STREQ(entry, "TTITLE0=日");
}

// One title of a megabyte (under the answer limit) must not push the other titles out of the
// 32000 bytes the programs read into: it is cut to what fits, the others stay whole, and the
// whole entry stays available.
TEST_F(CddbLookup, OneHugeTitleLeavesTheOthersWhole)
{
    // A title of 1024000 bytes keeps the answer under its limit but is far larger than the
    // 32000-byte buffer.
    const std::string huge(1000 * 1024, 'x');
    const std::string body = "# xmcd\r\nDTITLE=A / B\r\nTTITLE0=One\r\nTTITLE1=" + huge + "\r\nTTITLE2=Three\r\nEXTD=\r\n";
    serveReply(Reply::answer(QByteArray::fromStdString("210 rock 0200b401\r\n" + body + ".\r\n")));
    const CDDBMatch match = rockMatch();
    std::vector<char> entry(32000);
    ASSERT_EQ(CDDBGetDiskInfo(&match, entry.data(), int(entry.size())), 1);
    const std::string text(entry.data());
    EXPECT_NE(text.find("\r\nTTITLE0=One\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nTTITLE2=Three\r\nEXTD=\r\n"), std::string::npos);
    const std::size_t title = text.find("TTITLE1=xxxx");
    ASSERT_NE(title, std::string::npos);
    // More than 30000 bytes of the title are kept, so the cut gives it whatever room the other
    // lines leave.
    EXPECT_GT(text.find("\r\n", title) - title, 30000u);  // as much of it as fits
    std::string whole;
    ASSERT_TRUE(CDDBWholeDiskInfo(match, &whole));
    // The whole entry is the body alone, without the status line and the "." terminator.
    EXPECT_EQ(whole, body);
}

// The query and the read of one lookup share one time budget: a server taking most of it for
// each request cannot hold the lookup for twice the timeout.
TEST_F(CddbLookup, QueryAndReadShareOneDeadline)
{
    serve(
        [](const Request& request) {
            // Only commands that mention 0200b401 are delayed, each by 1800 ms. With a 3000 ms
            // budget the query uses 1800 and leaves 1200 for the read, which needs 1800, so the
            // read fails.
            if (request.cmd.contains("0200b401"))
                QThread::msleep(1800);
            return Reply::answer(request.cmd.startsWith("cddb query") ? "200 rock 0200b401 A / B\r\n"
                                                                       : "210 rock 0200b401\r\nTTITLE0=One\r\n.\r\n");
        },
        3000);
    ASSERT_EQ(query(), 1);
    char entry[256];
    EXPECT_EQ(CDDBGetDiskInfo(&match, entry, sizeof entry), 0);
    EXPECT_STREQ(entry, "");
    // The reason names the lookup's whole budget, 3 seconds, not the time that was left.
    EXPECT_EQ(CDDBLastResult().reason, "no answer within 3 seconds");
    // A read outside a lookup (not of a match of the last query) has the whole budget.
    CDDBMatch other = rockMatch();
    std::strcpy(other.discId, "0200b402");
    EXPECT_EQ(CDDBGetDiskInfo(&other, entry, sizeof entry), 1);
}

TEST_F(CddbLookup, MatchRecordsThatNameNoEntryAskNothing)
{
    serveReply(Reply::answer("210 rock 0200b401\r\nTTITLE0=One\r\n.\r\n"));
    CDDBMatch unterminated = rockMatch();
    // The category is filled with 'a' and has no NUL inside its array.
    std::memset(unterminated.category, 'a', sizeof unterminated.category);
    CDDBMatch pathInCategory = rockMatch();
    std::strcpy(pathInCategory.category, "../x");
    CDDBMatch wordInId = rockMatch();
    std::strcpy(wordInId.discId, "0200 401");
    char entry[64] = "stale";
    // A category without a terminator, a category holding a path, an id with a blank and a null
    // match all give 0. Each also clears the buffer that held "stale", and none sends a request.
    for (const CDDBMatch* match : {&unterminated, &pathInCategory, &wordInId, static_cast<CDDBMatch*>(nullptr)}) {
        EXPECT_EQ(CDDBGetDiskInfo(match, entry, sizeof entry), 0);
        EXPECT_STREQ(entry, "");
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST(CddbOptions, OnlyUsableValuesAreTaken)
{
    struct Case {
        int option;
        const char* text;
        int value;
        int result;
    };
    // A server may be a bare host, a host with a port, an http or https URL with at most a
    // trailing slash, or a bracketed IPv6 address. An empty value, a path, a user part, a port of
    // 0 or above 65535 or an empty one, any other scheme, a blank or a query is refused. A path
    // must start with '/' and hold no '?' or '#'. A client name must not be all blanks and a
    // timeout must not be 0. An unknown option number is refused.
    const Case cases[] = {
        {CDDB_OPT_SERVER, "gnudb.gnudb.org", 0, 1},
        {CDDB_OPT_SERVER, "cddb.example.org:8880", 0, 1},
        {CDDB_OPT_SERVER, "http://cddb.example.org", 0, 1},
        {CDDB_OPT_SERVER, "HTTPS://cddb.example.org:443/", 0, 1},
        {CDDB_OPT_SERVER, "[::1]:8080", 0, 1},
        {CDDB_OPT_SERVER, "", 0, 0},
        {CDDB_OPT_SERVER, nullptr, 0, 0},
        {CDDB_OPT_SERVER, "host/other/path", 0, 0},
        {CDDB_OPT_SERVER, "someone@elsewhere.org", 0, 0},
        {CDDB_OPT_SERVER, "host:0", 0, 0},
        {CDDB_OPT_SERVER, "host:65536", 0, 0},
        {CDDB_OPT_SERVER, "host:", 0, 0},
        {CDDB_OPT_SERVER, "ftp://host", 0, 0},
        {CDDB_OPT_SERVER, "file:///etc/passwd", 0, 0},
        {CDDB_OPT_SERVER, "host:80 x", 0, 0},
        {CDDB_OPT_SERVER, "host?x=1", 0, 0},
        {CDDB_OPT_PATH, "/~cddb/cddb.cgi", 0, 1},
        {CDDB_OPT_PATH, "cddb.cgi", 0, 0},
        {CDDB_OPT_PATH, "/cddb.cgi?cmd=x", 0, 0},
        {CDDB_OPT_PATH, "/cddb.cgi#x", 0, 0},
        {CDDB_OPT_CLIENT, "program 1.0", 0, 1},
        {CDDB_OPT_CLIENT, "  ", 0, 0},
        {CDDB_OPT_EMAIL, "", 0, 1},
        {CDDB_OPT_TIMEOUT_MS, nullptr, 0, 0},
        {CDDB_OPT_TIMEOUT_MS, nullptr, 15000, 1},
        {1, "x", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDDBSetOption(c.option, c.text, c.value), c.result) << c.option << ' ' << (c.text ? c.text : "null");
}
