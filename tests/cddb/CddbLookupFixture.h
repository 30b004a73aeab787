#pragma once

#include "support/CddbTestServer.h"
#include "TocFixture.h"
#include "cdaudio/Cddb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace cddbtest {

// The bytes of a literal that may hold NUL bytes.
template <std::size_t N>
QByteArray literalBytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

// Starts a server with the test's responder and points the CDDB options at it, as the ripper
// sets them before a lookup.
class CddbLookup : public ::testing::Test {
protected:
    void serve(CddbTestServer::Responder responder, int timeoutMs = 10000)
    {
        server = std::make_unique<CddbTestServer>(std::move(responder));
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_SERVER, server->address().toUtf8().constData(), 0), 1);
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_PATH, "/~cddb/cddb.cgi", 0), 1);
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_EMAIL, "", 0), 1);
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_CLIENT, "program 1.0", 0), 1);
        ASSERT_EQ(CDDBSetOption(CDDB_OPT_TIMEOUT_MS, nullptr, timeoutMs), 1);
        CDDBSetIdleHandler({});
    }

    // Serves one fixed reply to every request.
    void serveReply(Reply reply, int timeoutMs = 10000)
    {
        serve([reply](const Request&) { return reply; }, timeoutMs);
    }

    // Queries the one-track 3-minute disc (id 0200b401) with room for one match.
    int query()
    {
        match = CDDBMatch{};
        CDDBQueryRecord record{1, &match};
        const int result = CDDBQueryToc(disc, &record);
        EXPECT_EQ(result, record.count);
        return record.count;
    }

    void TearDown() override { server.reset(); }

    const CDToc disc = makeToc({0}, 13500);
    std::unique_ptr<CddbTestServer> server;
    CDDBMatch match{};
};

} // namespace cddbtest
