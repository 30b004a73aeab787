/*
 * Checks the CDDB query through the CddbLookup fixture. Each test starts a local server with a
 * responder, then queries the one-track disc through query() or CDDBQueryToc. It checks the match
 * records that were filled, the requests the server recorded and CDDBLastResult. The cases cover
 * parsing of single and list answers, the answer size limit, and a retry under another client
 * name. They also cover the idle handler, nested lookups, redirects, character-safe cutting of
 * titles, record capacity and failure reasons.
 */
#include "CddbLookupFixture.h"

#include <QUrl>

using namespace cddbtest;

namespace {

// Builds a 211 list whose first line is a usable match. Filler lines are added until the body is
// strictly larger than CDDB_MAX_ANSWER_BYTES, thanks to the <= test. A count of 0 for it therefore
// shows that the size limit wins over a match found early.
QByteArray oversizedList()
{
    QByteArray body = "211 close matches found\r\nrock 0200b401 Big / Answer\r\n";
    while (body.size() <= qsizetype(CDDB_MAX_ANSWER_BYTES))
        body += "misc 0200b401 Filler artist / Filler title of a long list of matches\r\n";
    return body + ".\r\n";
}

} // namespace

TEST_F(CddbLookup, AnswersGiveTheFirstMatchOrNone)
{
    struct Case {
        const char* what;
        Reply reply;
        int count;
        const char* category = "";
        const char* discId = "";
        int exact = 0;
        const char* artist = "";
        const char* title = "";
    };
    // The same oversized list with the reply's withLength flag cleared, so the limit is checked
    // for the case the test names as an answer without a length.
    Reply unterminated = Reply::answer(oversizedList());
    unterminated.withLength = false;
    // A 200 or 210 answer gives exact 1 and a 211 list gives exact 0. An upper-case id is stored
    // in lower case. A title without " / " fills both artist and title. In the non-UTF-8 case the
    // bytes are read as Latin-1 and the control byte \x01 becomes a blank.
    const Case cases[] = {
        {"exact", Reply::answer("200 rock 0200b401 AC/DC / Live: 1991\r\n"), 1, "rock", "0200b401", 1, "AC/DC",
         "Live: 1991"},
        {"close list", Reply::answer("211 close matches found\r\nmisc 0200b401 First / Disc\r\n"
                                     "rock 0200b4ff Second / Disc\r\n.\r\n"),
         1, "misc", "0200b401", 0, "First", "Disc"},
        {"exact list, upper-case id, LF lines", Reply::answer("210 Found exact matches\nsoundtrack 0200B401 Various / Film\n.\n"),
         1, "soundtrack", "0200b401", 1, "Various", "Film"},
        {"malformed first list line skipped", Reply::answer("211 close\r\ngarbage\r\njazz 0200b401 Second / Line\r\n.\r\n"),
         1, "jazz", "0200b401", 0, "Second", "Line"},
        {"title without artist separator", Reply::answer("200 misc 0200b401 Just One Name\r\n"), 1, "misc",
         "0200b401", 1, "Just One Name", "Just One Name"},
        {"not UTF-8, so Latin-1; control characters",
         Reply::answer("200 rock 0200b401 Bad\xff\x01" "Byte / T\xc3\r\n"), 1, "rock", "0200b401", 1,
         "Badÿ Byte", "TÃ"},
        {"no match", Reply::answer("202 No match found\r\n"), 0},
        {"protocol error", Reply::answer("500 Command syntax error\r\n"), 0},
        {"HTTP error", Reply::http(500, "200 rock 0200b401 Not / Taken\r\n"), 0},
        {"HTTP not found", Reply::http(404), 0},
        {"garbage", Reply::answer(literalBytes("\x00\x01\xfe<html>oops</html>")), 0},
        {"empty", Reply::answer(""), 0},
        {"list without lines", Reply::answer("211 close matches found\r\n.\r\n"), 0},
        {"short disc id", Reply::answer("200 rock 0200b4 Short / Id\r\n"), 0},
        {"missing fields", Reply::answer("200 rock\r\n"), 0},
        {"missing disc title", Reply::answer("200 rock 0200b401\r\n"), 0},
        {"category too long", Reply::answer("200 waytoolongcategory 0200b401 A / B\r\n"), 0},
        {"status without blank", Reply::answer("200rock 0200b401 A / B\r\n"), 0},
        {"connection closed", Reply::hangup(), 0},
        {"answer over 1 MiB", Reply::answer(oversizedList()), 0},
        {"answer over 1 MiB without length", unterminated, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // serveReply replaces the server and resets the options, so no state carries over from one
        // case to the next.
        serveReply(c.reply);
        ASSERT_EQ(query(), c.count);
        // When no match is expected only the count is checked, since the record's fields are then
        // not compared.
        if (c.count == 0)
            continue;
        EXPECT_STREQ(match.category, c.category);
        EXPECT_STREQ(match.discId, c.discId);
        EXPECT_EQ(match.exact, c.exact);
        EXPECT_STREQ(match.artist, c.artist);
        EXPECT_STREQ(match.title, c.title);
    }
}

// The hello is built from the email: its user part and host part become two words, and an empty
// email gives "user localhost". In the third case the blank in the user part becomes '_' so the
// user stays one word. In the query string blanks become '+' and '&' and '=' are percent-encoded,
// so the hello stays one parameter.
TEST_F(CddbLookup, QuerySendsTheDiscAndTheHello)
{
    struct Case {
        const char* email;
        const char* hello;
        const char* encodedHello;
    };
    const Case cases[] = {
        {"", "user localhost program 1.0", "hello=user+localhost+program+1.0&"},
        {"joe@example.org", "joe example.org program 1.0", "hello=joe+example.org+program+1.0&"},
        // An address with blanks and '&' stays one user word and one parameter.
        {"a&b c@x=y", "a&b_c x=y program 1.0", "hello=a%26b_c+x%3Dy+program+1.0&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        serveReply(Reply::answer("202 No match found\r\n"));
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_EMAIL, c.email, 0), 1);
        query();
        const std::vector<Request> requests = server->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/~cddb/cddb.cgi");
        EXPECT_EQ(requests[0].cmd, "cddb query 0200b401 1 150 182");
        EXPECT_TRUE(requests[0].target.contains("cmd=cddb+query+0200b401+1+150+182&"));
        EXPECT_EQ(requests[0].hello, QString::fromUtf8(c.hello));
        EXPECT_TRUE(requests[0].target.contains(c.encodedHello)) << requests[0].target.constData();
        // Every query is sent with protocol level 6.
        EXPECT_EQ(requests[0].proto, "6");
    }
}

TEST_F(CddbLookup, RefusedClientNameIsReplacedOnce)
{
    // A server that refuses the generic client name answers the suite's own.
    serve([](const Request& request) {
        // The responder refuses any hello that still carries the configured client name "program".
        // It answers the replacement name.
        return request.hello.contains("program") ? Reply::answer("431 Handshake not successful, closing connection\r\n")
                                                 : Reply::answer("200 rock 0200b401 A / B\r\n");
    });
    ASSERT_EQ(query(), 1);
    char entry[100];
    // The read's result is not checked. It is made only to show which client name the read sends.
    CDDBGetDiskInfo(&match, entry, sizeof entry);
    std::vector<Request> requests = server->requests();
    // Three requests are made: the refused query, the same query under the replacement name, and
    // the read. The read already uses the replacement, so the replacement is kept after the retry.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].hello, "user localhost program 1.0");
    EXPECT_EQ(requests[1].hello, "user localhost OrvaneCDRipper 1.0");
    EXPECT_EQ(requests[1].cmd, "cddb query 0200b401 1 150 182");
    EXPECT_EQ(requests[2].hello, "user localhost OrvaneCDRipper 1.0");  // the read goes straight to it

    // A server that refuses every name is asked twice, no more.
    serveReply(Reply::answer("431 Handshake not successful, closing connection\r\n"));
    // When both names are refused, the query gives up after exactly two requests.
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(CddbLookup, SilentServerEndsInNoRecordAndKeepsTheWindowServed)
{
    int idleCalls = 0;
    // With a silent server and a 300 ms timeout, the query waits until the deadline. The idle
    // handler must be called during that wait.
    serveReply(Reply::silence(), 300);
    CDDBSetIdleHandler([&idleCalls] { ++idleCalls; });
    EXPECT_EQ(query(), 0);
    EXPECT_GT(idleCalls, 0);
    // The handler is cleared so it cannot run in a later test. The fixture's serve also clears it.
    CDDBSetIdleHandler({});
}

TEST_F(CddbLookup, LookupStartedWhileOneRunsIsRefused)
{
    int nested = -1;
    serveReply(Reply::answer("200 rock 0200b401 A / B\r\n"));
    // The handler starts a second lookup only on its first call; nested stays -1 until then. That
    // second lookup must get 0 and send nothing while the outer one is running.
    CDDBSetIdleHandler([&] {
        if (nested != -1)
            return;
        CDDBMatch inner{};
        CDDBQueryRecord record{1, &inner};
        nested = CDDBQueryToc(disc, &record);
    });
    EXPECT_EQ(query(), 1);
    CDDBSetIdleHandler({});
    EXPECT_EQ(nested, 0);
    // One request shows the nested lookup never reached the server.
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(CddbLookup, RedirectsAreFollowedOnlyOnTheSameServer)
{
    struct Case {
        const char* what;
        QString host;
        int count;
        std::size_t requests;
    };
    const Case cases[] = {
        {"same server", "127.0.0.1", 1, 2},
        // The same machine under another name is another server.
        {"other host", "localhost", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The port is captured by reference and set only after the server starts. The responder
        // reads it when a request arrives, so it already holds the real port.
        quint16 port = 0;
        serve([&](const Request& request) {
            if (request.path == "/moved")
                return Reply::answer("200 rock 0200b401 Moved / Here\r\n");
            Reply reply = Reply::http(302);
            // The redirect keeps the original query string, so the request to /moved still carries
            // the cmd and hello.
            reply.extraHeaders = "Location: http://" + c.host.toUtf8() + ':' + QByteArray::number(port) + "/moved?"
                                 + QUrl(QString::fromLatin1(request.target)).query(QUrl::FullyEncoded).toUtf8() + "\r\n";
            return reply;
        });
        port = server->port();
        EXPECT_EQ(query(), c.count);
        EXPECT_EQ(server->requests().size(), c.requests);
    }
}

TEST_F(CddbLookup, ScriptTitlesSurviveWholeAndCutAtCharacters)
{
    // 30 Japanese characters of 3 bytes each do not fit the 80 bytes of the record: it keeps
    // 26 whole characters; the whole text stays available.
    const std::string japanese = "東京事変の教育東京事変の教育東京事変の教育東京事変の教育東京";
    const std::string greek = "Μάνος Χατζιδάκις";
    serveReply(Reply::answer(QByteArray::fromStdString("200 world 0200b401 " + greek + " / " + japanese + "\r\n")));
    ASSERT_EQ(query(), 1);
    EXPECT_STREQ(match.artist, greek.c_str());
    // 78 bytes is 26 characters of 3 bytes. A 27th character would need 81 bytes, so the cut falls
    // between characters.
    EXPECT_EQ(std::string(match.title), japanese.substr(0, 78));
    CDDBTexts texts;
    // CDDBMatchTexts gives the uncut texts of the same match.
    ASSERT_TRUE(CDDBMatchTexts(match, &texts));
    EXPECT_EQ(texts.artist, greek);
    EXPECT_EQ(texts.title, japanese);
}

TEST_F(CddbLookup, RecordsThatCannotHoldAMatchAskNothing)
{
    serveReply(Reply::answer("200 rock 0200b401 A / B\r\n"));
    CDDBQueryRecord noRoom{0, &match};
    CDDBQueryRecord noMatches{1, nullptr};
    CDDBQueryRecord ok{1, &match};
    // A record with no room, a null match array, a TOC with no tracks and a null record all give
    // 0. None of them sends a request.
    EXPECT_EQ(CDDBQueryToc(disc, &noRoom), 0);
    EXPECT_EQ(CDDBQueryToc(disc, &noMatches), 0);
    EXPECT_EQ(CDDBQueryToc(CDToc{}, &ok), 0);
    EXPECT_EQ(CDDBQueryToc(disc, nullptr), 0);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CddbLookup, ListFillsTheRecordsUpToTheirCapacity)
{
    serveReply(Reply::answer("211 close matches found\r\nmisc 0200b401 One / A\r\nrock 0200b402 Two / B\r\n"
                             "jazz 0200b403 Three / C\r\n.\r\n"));
    CDDBMatch matches[4]{};
    struct Case {
        int capacity;
        int stored;
    };
    // Capacity 2 stops after two of the three list lines, and capacity 4 stores all three. The
    // capacity-2 case runs first, so matches[2] is still untouched when it is checked. In the
    // second case, matches[3] lies past the three lines.
    for (const Case c : {Case{2, 2}, Case{4, 3}}) {
        CDDBQueryRecord record{c.capacity, matches};
        EXPECT_EQ(CDDBQueryToc(disc, &record), c.stored);
        EXPECT_STREQ(matches[0].category, "misc");
        EXPECT_STREQ(matches[1].title, "B");
        EXPECT_STREQ(matches[c.stored - 1].artist, c.stored == 3 ? "Three" : "Two");
        EXPECT_EQ(matches[c.stored].category[0], '\0');  // nothing written beyond the capacity or the list
    }
}

// A server that knows no such disc is told apart from one that could not be asked, and a
// failure carries a reason a user can act on.
TEST_F(CddbLookup, OutcomeTellsNoMatchFromFailureWithAReason)
{
    struct Case {
        const char* what;
        Reply reply;
        CDDBOutcome outcome;
        std::string reason;
        int timeoutMs = 10000;
    };
    // A CDDB error is reported as "server error" with its status line. In the long case the text
    // is cut to 80 bytes, so the trailing escape bytes never show. Under HTTP 500 the body is
    // ignored, even though it holds a CDDB answer.
    const Case cases[] = {
        {"match", Reply::answer("200 rock 0200b401 A / B\r\n"), CDDBOutcome::Answered, ""},
        {"no match", Reply::answer("202 No match for disc ID 0200b401.\r\n"), CDDBOutcome::NoMatch, "no match"},
        {"CDDB error", Reply::answer("403 Database entry is corrupt.\r\n"), CDDBOutcome::Failed,
         "server error 403 Database entry is corrupt."},
        {"CDDB error, long and with control bytes",
         Reply::answer("500 " + QByteArray(200, 'e') + "\x1b[2J\r\n"), CDDBOutcome::Failed,
         "server error 500 " + std::string(80, 'e')},
        {"client refused under both names", Reply::answer("431 Handshake not successful\r\n"), CDDBOutcome::Failed,
         "server error 431 Handshake not successful"},
        {"HTTP error", Reply::http(500, "202 No match\r\n"), CDDBOutcome::Failed, "HTTP 500"},
        {"HTTP not found", Reply::http(404), CDDBOutcome::Failed, "HTTP 404"},
        {"closed without a word", Reply::hangup(), CDDBOutcome::Failed, "connection closed without an answer"},
        {"garbage", Reply::answer(literalBytes("\x00\x01<html>oops</html>")), CDDBOutcome::Failed, "unreadable answer"},
        {"list without a usable line", Reply::answer("211 close\r\ngarbage\r\n.\r\n"), CDDBOutcome::Failed,
         "unreadable answer"},
        {"answer over 1 MiB", Reply::answer(oversizedList()), CDDBOutcome::Failed, "answer too large"},
        {"silence", Reply::silence(), CDDBOutcome::Failed, "no answer within 1 second", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the silence case shortens the timeout, to 1000 ms. Its reason gives the timeout in
        // whole seconds.
        serveReply(c.reply, c.timeoutMs);
        query();
        EXPECT_EQ(CDDBLastResult().outcome, c.outcome);
        EXPECT_EQ(CDDBLastResult().reason, c.reason);
    }

    // Nobody listening on the port.
    serveReply(Reply::answer("202 No match\r\n"));
    const std::string address = server->address().toStdString();
    // Destroying the server closes its port. The saved address then points at a port nobody
    // listens on, which is reported as a refused connection.
    server.reset();
    ASSERT_EQ(CDDBSetOption(CDDB_OPT_SERVER, address.c_str(), 0), 1);
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(CDDBLastResult().outcome, CDDBOutcome::Failed);
    EXPECT_EQ(CDDBLastResult().reason, "connection refused");

    // Nothing asked: no disc.
    CDDBQueryRecord record{1, &match};
    // A TOC without tracks sends nothing, and the reason says there was no audio disc.
    EXPECT_EQ(CDDBQueryToc(CDToc{}, &record), 0);
    EXPECT_EQ(CDDBLastResult().outcome, CDDBOutcome::Failed);
    EXPECT_EQ(CDDBLastResult().reason, "no audio disc");
}
