// The order the ripper asks for a disc's names in (CDDB, MusicBrainz, CD-TEXT), against local
// CDDB and MusicBrainz servers, and the names a MusicBrainz release or CD-TEXT gives the rows.
#include "MusicBrainzAnswerFixture.h"
#include "cddb/TocFixture.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "ripper/DiscNameSources.h"
#include "ripper/DiscSession.h"
#include "support/CddbTestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using cddbtest::CddbTestServer;
using cddbtest::Reply;
using cddbtest::Request;
using namespace mbtest;
using ripper::DiscAnswer;
using ripper::DiscMatches;

class DiscNameSources : public ::testing::Test {
protected:
    // Replaces both servers with ones that give the same reply to every request and points the
    // settings at them; a second call drops the earlier servers and their request logs.
    void serve(Reply cddbReply, Reply musicBrainzReply)
    {
        cddb = std::make_unique<CddbTestServer>([cddbReply](const Request&) { return cddbReply; });
        musicBrainz = std::make_unique<CddbTestServer>([musicBrainzReply](const Request&) { return musicBrainzReply; });
        settings.cddbServer = cddb->address();
        settings.musicBrainzServer = QStringLiteral("http://") + musicBrainz->address();
        settings.coverArtServer = QStringLiteral("http://127.0.0.1:9"); // closed: no cover, no name to look up
    }

    // count releases sharing ALBUM_ID and this disc's id, titled "Live 1" upwards, each with the
    // same two tracks.
    Reply releases(int count)
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(release(ALBUM_ID, QStringLiteral("Live %1").arg(i + 1), discId, {"Thunderstruck", "Mr. Jones & Co"}));
        return Reply::answer(answer(list));
    }

    // The lookups and the release answers share this TOC's MusicBrainz disc id, so the served
    // releases always carry the disc being looked up.
    const CDToc disc = cddbtest::makeToc({0, 18000}, 40000);
    const QString discId = QString::fromStdString(musicBrainzDiscId(disc));
    ripper::RipperSettings settings;
    std::unique_ptr<CddbTestServer> cddb, musicBrainz;
    // CDDB's 202 reply, which the lookups read as no record for the disc.
    const Reply cddbNoMatch = Reply::answer("202 No match for disc ID 12345678.\r\n");
};

TEST_F(DiscNameSources, MusicBrainzAnswersWhenCddbKnowsNoSuchDisc)
{
    serve(cddbNoMatch, releases(1));
    const DiscAnswer answer = ripper::lookUpDiscInOrder(disc, settings, {});
    ASSERT_EQ(answer.outcome, DiscAnswer::Outcome::Found);
    EXPECT_EQ(answer.album, "Live 1");
    EXPECT_EQ(answer.artist, "AC/DC");
    EXPECT_EQ(answer.year, "1991");
    EXPECT_EQ(answer.albumId, ALBUM_ID);
    EXPECT_EQ(answer.albumArtistId, ARTIST_ID);
    ASSERT_EQ(answer.trackTitles.size(), 2u);
    EXPECT_EQ(answer.trackTitles[1], "Mr. Jones & Co");
    ASSERT_EQ(answer.trackIds.size(), 2u);
    EXPECT_EQ(answer.trackIds[1].trackId, trackId(2));
    EXPECT_EQ(answer.trackIds[1].recordingId, recordingId(2));
    // One request each: CDDB first, then MusicBrainz after CDDB's no match.
    EXPECT_EQ(cddb->requests().size(), 1u);
    EXPECT_EQ(musicBrainz->requests().size(), 1u);
}

TEST_F(DiscNameSources, MusicBrainzFirstLeavesCddbUnaskedAndOffersEveryRelease)
{
    serve(cddbNoMatch, releases(3));
    settings.musicBrainzFirst = true;
    const DiscMatches found = ripper::queryDiscInOrder(disc, settings, {});
    ASSERT_EQ(found.outcome, DiscMatches::Outcome::Found);
    ASSERT_EQ(found.matches.size(), 3u);
    EXPECT_EQ(found.matches[2].title, "Live 3");
    EXPECT_EQ(found.matches[2].artist, "AC/DC");
    // The category joins the release date and country with a space.
    EXPECT_EQ(found.matches[2].category, "1991-06-24 GB");
    EXPECT_TRUE(cddb->requests().empty());
    // Reading a chosen release asks nobody.
    const DiscAnswer chosen = ripper::readDiscEntry(found.matches[2], settings);
    EXPECT_EQ(chosen.outcome, DiscAnswer::Outcome::Found);
    EXPECT_EQ(chosen.album, "Live 3");
    // Still one request: the chosen match already holds the release, so reading it asks no server.
    EXPECT_EQ(musicBrainz->requests().size(), 1u);
}

TEST_F(DiscNameSources, NothingFoundReadsAsTheFirstLookupsOutcome)
{
    serve(cddbNoMatch, Reply::http(503));
    DiscAnswer answer = ripper::lookUpDiscInOrder(disc, settings, {});
    // CDDB's no record decides over MusicBrainz's 503 because CDDB was asked first.
    EXPECT_EQ(answer.outcome, DiscAnswer::Outcome::NoRecord);  // CDDB's, as without MusicBrainz

    settings.musicBrainzFirst = true;
    answer = ripper::lookUpDiscInOrder(disc, settings, {});
    // With MusicBrainz first its failure decides the outcome, and the reason names the source and
    // the HTTP status.
    EXPECT_EQ(answer.outcome, DiscAnswer::Outcome::Unreachable);
    EXPECT_EQ(answer.reason, "MusicBrainz: HTTP 503");
}

TEST_F(DiscNameSources, CdTextNamesTheDiscWhenNoDatabaseDoesOrFirstBySetting)
{
    cdaudio::CdText text;
    text.title = "My Compilation";
    text.performer = "Burner User";
    text.tracks = {{2, "Closing", ""}};
    // CDDB fails with 500 and MusicBrainz hangs up, leaving CD-TEXT as the only source of names.
    serve(Reply::http(500), Reply::hangup());
    DiscAnswer answer = ripper::lookUpDiscInOrder(disc, settings, text);
    ASSERT_EQ(answer.outcome, DiscAnswer::Outcome::Found);
    EXPECT_EQ(answer.album, "My Compilation");
    EXPECT_EQ(answer.artist, "Burner User");
    // Track titles follow the TOC's two tracks; track 1, which this CD-TEXT leaves unnamed, stays
    // empty.
    EXPECT_EQ(answer.trackTitles, (std::vector<QString>{"", "Closing"}));
    EXPECT_TRUE(answer.albumId.isEmpty());

    // A compilation the burner wrote names its tracks only.
    cdaudio::CdText burned;
    burned.tracks = {{1, "Opening", "Band One"}, {2, "Closing", "Band Two"}};
    // cdTextAnswer builds the answer from CD-TEXT alone, without asking any server.
    const DiscAnswer compilation = ripper::cdTextAnswer(burned, disc);
    EXPECT_EQ(compilation.outcome, DiscAnswer::Outcome::Found);
    // Without an album title or performer the placeholder names are used.
    EXPECT_EQ(compilation.album, "Unknown Album");
    EXPECT_EQ(compilation.artist, "Unknown Artist");
    EXPECT_EQ(compilation.trackTitles, (std::vector<QString>{"Opening", "Closing"}));

    serve(Reply::http(500), Reply::http(500));
    settings.cdTextFirst = true;
    answer = ripper::lookUpDiscInOrder(disc, settings, text);
    EXPECT_EQ(answer.album, "My Compilation");
    // With cdTextFirst and names present in CD-TEXT, neither server is asked.
    EXPECT_TRUE(cddb->requests().empty());
    EXPECT_TRUE(musicBrainz->requests().empty());
}

TEST_F(DiscNameSources, ReleaseNamesTheRowsFolderAndTags)
{
    serve(cddbNoMatch, releases(1));
    ripper::DiscSession session;
    session.settings.ripFolder = QStringLiteral("/music");
    session.rows.resize(2);
    session.rows[0].number = "01";
    session.rows[0].saveAs = "Track-01.mp3";
    session.rows[1].number = "02";
    session.rows[1].saveAs = "Track-02.mp3";
    session.applyCddb(ripper::lookUpDiscInOrder(disc, settings, {}), disc);
    EXPECT_EQ(session.rows[0].saveAs, "Thunderstruck.mp3");
    // "." and "&" each become "-" in the file name.
    EXPECT_EQ(session.rows[1].saveAs, "Mr- Jones - Co.mp3");
    EXPECT_EQ(session.tagTitle(1), "Mr. Jones & Co");
    // The slash in the artist becomes "-" so the name stays one folder; the test accepts either
    // path separator, since it depends on the platform.
    EXPECT_TRUE(session.folder.endsWith("AC-DC/Live 1") || session.folder.endsWith("AC-DC\\Live 1"))
        << session.folder.toStdString();
    ASSERT_TRUE(session.entry);
    // The session keeps the whole answer, including the release year.
    EXPECT_EQ(session.entry->year, "1991");
}

} // namespace
