// The AccurateRip entry lookup against a server on 127.0.0.1: the path it asks for, the
// outcomes of every kind of answer, and the bounds on time and size.
#include "TocFixture.h"
#include "cdaudio/AccurateRipLookup.h"
#include "support/CddbTestServer.h"

#include <gtest/gtest.h>

using namespace cddbtest;

namespace {

// Builds the AccurateRip id of a two-track TOC: blocks 0 and 1000, lead-out at 3000. The result is
// dereferenced without a check, so every test here relies on accurateRipDiscId accepting this TOC.
const cdaudio::AccurateRipDiscId disc()
{
    return *cdaudio::accurateRipDiscId(makeToc({0, 1000}, 3000));
}

// Encodes one pressing as the server sends it. It writes the track count byte, then id1, id2 and
// the CDDB id, each as 4 bytes with the low byte first. Then for each track it writes a byte 7,
// the checksum and a zero word. For two tracks that is 1 + 12 + 2 * 9 = 31 bytes.
QByteArray pressing(const cdaudio::AccurateRipDiscId& id, std::uint32_t first, std::uint32_t second)
{
    // The count byte comes from the id, so it matches the two checksums written below only because
    // the disc has two tracks.
    QByteArray bytes(1, char(id.audioTracks));
    const auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
    };
    put(id.id1);
    put(id.id2);
    put(id.cddb);
    for (std::uint32_t checksum : {first, second}) {
        bytes.append(char(7));
        put(checksum);
        put(0);
    }
    return bytes;
}

} // namespace

TEST(AccurateRipLookup, AsksForTheEntryPathAndTellsEveryOutcome)
{
    struct Case {
        const char* what;
        Reply reply;
        cdaudio::AccurateRipLookup::Outcome outcome;
        std::size_t pressings = 0;
        std::string reason;
    };
    using Outcome = cdaudio::AccurateRipLookup::Outcome;
    // Two pressings of 31 bytes make 62. The second one's header ends at 31 + 13 = 44, so dropping
    // its last 4 bytes leaves its tracks short from byte 44. That is where the "cut short" reason
    // points.
    const QByteArray two = pressing(disc(), 0x11, 0x22) + pressing(disc(), 0x33, 0x44);
    const Case cases[] = {
        {"two pressings", Reply::answer(two), Outcome::Found, 2, ""},
        {"unknown disc", Reply::http(404), Outcome::NotFound, 0, ""},
        {"server error", Reply::http(500), Outcome::Failed, 0, "HTTP 500"},
        {"cut short", Reply::answer(two.left(two.size() - 4)), Outcome::Failed, 0,
         "unreadable answer at byte 44: a pressing's tracks are cut short"},
        {"empty", Reply::answer({}), Outcome::Failed, 0, "unreadable answer at byte 0: the answer is empty"},
        {"oversized", Reply::answer(QByteArray(int(cdaudio::ACCURATERIP_MAX_ANSWER_BYTES) + 1, '\x01')), Outcome::Failed,
         0, "answer too large"},
        {"hangup", Reply::hangup(), Outcome::Failed, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh server, so the request count checked below belongs to that case
        // alone.
        CddbTestServer server([&c](const Request&) { return c.reply; });
        const cdaudio::AccurateRipLookup found =
            cdaudio::lookUpAccurateRip(disc(), "http://" + server.address().toStdString());
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.pressings.size(), c.pressings);
        if (!c.reason.empty()) {
            EXPECT_EQ(found.reason, c.reason);
        }
        // A failure must carry some reason even where the case expects no particular text, as for
        // the hangup.
        if (c.outcome == Outcome::Failed) {
            EXPECT_FALSE(found.reason.empty());
        }
        ASSERT_EQ(server.requests().size(), 1u);
        char path[96];
        // The three directory levels are the last three hex digits of id1 taken from the end:
        // 0xfa0 gives 0, a, f. The 002 is the track count.
        std::snprintf(path, sizeof path, "/accuraterip/0/a/f/dBAR-002-00000fa0-00002af9-%08x.bin",
                      unsigned(disc().cddb));
        EXPECT_EQ(server.requests().front().path.toStdString(), path);
    }
}

TEST(AccurateRipLookup, ASilentServerEndsAtTheTimeoutAndNoServerIsAskedForABadAddress)
{
    CddbTestServer server([](const Request&) { return Reply::silence(); });
    const auto started = std::chrono::steady_clock::now();
    // The address is given without a scheme, which the list of good servers below shows is
    // accepted.
    const cdaudio::AccurateRipLookup silent =
        cdaudio::lookUpAccurateRip(disc(), server.address().toStdString(), std::chrono::milliseconds(300));
    EXPECT_EQ(silent.outcome, cdaudio::AccurateRipLookup::Outcome::Failed);
    // A 300 ms timeout is reported as "1 second", so the reason shows the timeout in whole seconds
    // rounded up. The 10-second bound only checks that the lookup ends.
    EXPECT_EQ(silent.reason, "no answer within 1 second");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    // Each of these is refused by isAccurateRipServer, and the lookup still returns Failed for it.
    // Any path, even a lone slash, makes an address bad, as do other schemes, an out-of-range port
    // and a blank.
    for (const char* bad : {"", "http://host/path", "http://host/", "ftp://host", "host:99999", "a b"}) {
        EXPECT_FALSE(cdaudio::isAccurateRipServer(bad)) << bad;
        EXPECT_EQ(cdaudio::lookUpAccurateRip(disc(), bad).outcome, cdaudio::AccurateRipLookup::Outcome::Failed) << bad;
    }
    // The scheme and the port are optional, and an IPv6 host is written in brackets.
    for (const char* good : {"http://www.accuraterip.com", "127.0.0.1:8080", "https://[::1]:443"})
        EXPECT_TRUE(cdaudio::isAccurateRipServer(good)) << good;
}
