/*
 * Runs musicBrainzLookupDisc against a local CddbTestServer that gives one canned reply to every
 * request. The tests check the request sent: path, include list, format and user agent. They also
 * check how each reply maps to an outcome and reason, the time bound on a silent server, and the
 * refusals made before any request.
 */
#include "MusicBrainzAnswerFixture.h"
#include "cddb/TocFixture.h"
#include "cdaudio/MusicBrainzClient.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "support/CddbTestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using cddbtest::CddbTestServer;
using cddbtest::Reply;
using cddbtest::Request;
using namespace mbtest;

class MusicBrainzLookupTest : public ::testing::Test {
protected:
    // Each call starts a new server answering every request with `reply`, replacing any earlier
    // server. It then points the lookup at that server over plain HTTP with the given timeout.
    MusicBrainzLookup lookup(Reply reply, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        server = std::make_unique<CddbTestServer>([reply](const Request&) { return reply; });
        MusicBrainzOptions options;
        options.server = "http://" + server->address().toStdString();
        options.timeout = timeout;
        return musicBrainzLookupDisc(disc, options);
    }

    // The disc has two tracks at 0 and 18000 with the lead-out at 40000. Its computed id is what
    // the server must be asked for.
    const CDToc disc = cddbtest::makeToc({0, 18000}, 40000);
    const QString discId = QString::fromStdString(musicBrainzDiscId(disc));
    // The server is kept as a member so its recorded requests can be read after the lookup
    // returns.
    std::unique_ptr<CddbTestServer> server;
};

TEST_F(MusicBrainzLookupTest, AsksForTheDiscIdWithTheProgramsNameAndReadsTheReleases)
{
    const MusicBrainzLookup found = lookup(Reply::answer(answer(
        {release(ALBUM_ID, "Live", discId, {"One", "Two"}), release(ALBUM_ID, "Live (remaster)", discId, {"One", "Two"})})));
    EXPECT_EQ(found.result.outcome, CDDBOutcome::Answered);
    EXPECT_EQ(found.result.reason, "");
    EXPECT_EQ(found.discId, discId.toStdString());
    ASSERT_EQ(found.releases.size(), 2u);
    EXPECT_EQ(found.releases[1].title, "Live (remaster)");

    const std::vector<Request> requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    // The disc id goes in the path, while the include list and the JSON format go in the query.
    EXPECT_EQ(requests[0].path, "/ws/2/discid/" + discId);
    EXPECT_TRUE(requests[0].target.contains("inc=artist-credits+recordings")) << requests[0].target.constData();
    EXPECT_TRUE(requests[0].target.contains("fmt=json"));
    EXPECT_EQ(requests[0].userAgent, QByteArray(MUSICBRAINZ_USER_AGENT));
}

TEST_F(MusicBrainzLookupTest, UnknownDiscIsNoMatchAndFailuresSayWhy)
{
    struct Case {
        Reply reply;
        CDDBOutcome outcome;
        std::string reason;
    };
    // A 404 and an empty release list both count as NoMatch. Any other HTTP status, a non-JSON
    // body or a body past CDDB_MAX_ANSWER_BYTES counts as Failed with its own reason.
    const std::vector<Case> cases = {
        {Reply::http(404, "{\"error\":\"Not Found\"}"), CDDBOutcome::NoMatch, "no match"},
        {Reply::answer(answer({})), CDDBOutcome::NoMatch, "no match"},
        {Reply::http(503, "slow down"), CDDBOutcome::Failed, "HTTP 503"},
        {Reply::answer("<html>maintenance</html>"), CDDBOutcome::Failed, "unreadable answer"},
        {Reply::answer(QByteArray(int(CDDB_MAX_ANSWER_BYTES) + 10, ' ')), CDDBOutcome::Failed, "answer too large"},
    };
    for (const Case& c : cases) {
        const MusicBrainzLookup found = lookup(c.reply);
        EXPECT_EQ(found.result.outcome, c.outcome) << c.reason;
        EXPECT_EQ(found.result.reason, c.reason);
        EXPECT_TRUE(found.releases.empty());
    }
}

TEST_F(MusicBrainzLookupTest, SilentServerIsBoundedInTime)
{
    // A server that never replies, with a 300 ms timeout, ends the lookup as Failed with the
    // reason below.
    const MusicBrainzLookup found = lookup(Reply::silence(), std::chrono::milliseconds(300));
    EXPECT_EQ(found.result.outcome, CDDBOutcome::Failed);
    EXPECT_EQ(found.result.reason, "no answer within 1 second");
}

TEST_F(MusicBrainzLookupTest, NothingIsAskedWithoutADiscOrAServer)
{
    MusicBrainzOptions options;
    // A space in the host name is rejected before any connection is tried.
    options.server = "http://bad host/";
    EXPECT_EQ(musicBrainzLookupDisc(disc, options).result.reason, "no usable server name");
    options.server = "127.0.0.1:1";
    // Port 1 on loopback accepts nothing, yet the empty TOC is reported as "no audio disc", so the
    // disc is checked before connecting. The same options with a real disc then reach the refused
    // connection.
    EXPECT_EQ(musicBrainzLookupDisc(CDToc{}, options).result.reason, "no audio disc");
    const MusicBrainzLookup refused = musicBrainzLookupDisc(disc, options);
    EXPECT_EQ(refused.result.outcome, CDDBOutcome::Failed);
    EXPECT_EQ(refused.result.reason, "connection refused");
}

} // namespace
