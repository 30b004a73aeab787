/*
 * Tests how parseMusicBrainzDiscAnswer turns a MusicBrainz disc-id answer into releases, and tests
 * the isMusicBrainzId shape check. The fixture's release() and answer() build JSON that is parsed
 * against the one disc id DISC. The tests check that tracks come only from the medium listing that
 * disc and that artist credits are joined. They also check that outside texts are cleaned and
 * capped, that the release count is bounded, and that texts which are not an answer give an empty
 * result.
 */
#include "MusicBrainzAnswerFixture.h"
#include "cdaudio/MusicBrainzAnswer.h"

#include <gtest/gtest.h>

namespace {

using namespace mbtest;

// Each release built here lists this disc id on a medium, and the parser keeps only releases with
// a medium that lists it.
const QString DISC = QStringLiteral("lwHl8fGzJyLXQR33ug60E8jhf4k-");

TEST(MusicBrainzAnswer, ReadsReleasesAndTheTracksOfTheDiscsMedium)
{
    // The trailing false gives a release whose parsed frontCover is false, as checked on the
    // second release below.
    QJsonObject two = release(QStringLiteral("11111111-2222-4333-8444-555555555555"), "Live", DISC, {"A", "B", "C"}, false);
    // A second medium before the disc's own one: the tracks come from the medium with the id.
    QJsonArray media = two.value("media").toArray();
    // Both media start as copies of the fixture's single medium. `other` gets a different disc id
    // and position 1, so its tracks must not be used.
    QJsonObject other = media.at(0).toObject();
    other["discs"] = QJsonArray{QJsonObject{{"id", "other-disc"}}};
    other["position"] = 1;
    // `own` keeps the fixture's entry for DISC, moves to position 2 and gets a single track
    // credited to two artists.
    QJsonObject own = media.at(0).toObject();
    own["position"] = 2;
    // The track credit's names are joined with their joinphrases: "AC/DC" + " feat. " + "Guest" +
    // "" gives "AC/DC feat. Guest". The track has no "id" key, so its trackId stays empty.
    own["tracks"] = QJsonArray{QJsonObject{{"title", "Only"}, {"position", 1},
                                           {"artist-credit", QJsonArray{
                                               QJsonObject{{"name", "AC/DC"}, {"joinphrase", " feat. "}, {"artist", QJsonObject{{"id", ARTIST_ID}}}},
                                               QJsonObject{{"name", "Guest"}, {"joinphrase", ""}, {"artist", QJsonObject{{"id", GUEST_ID}}}}}},
                                           {"recording", QJsonObject{{"id", recordingId(9)}}}}};
    // The non-matching medium comes first, so a parser that simply took the first medium would
    // fail the track checks.
    two["media"] = QJsonArray{other, own};

    // The first release uses the fixture's defaults, so its artist, ids, date and front cover are
    // whatever release() fills in.
    const auto releases = parseMusicBrainzDiscAnswer(
        text(answer({release(ALBUM_ID, "Live: 1991", DISC, {"Thunderstruck", "Mr. Jones & Co"}), two})), DISC.toStdString());
    ASSERT_TRUE(releases);
    ASSERT_EQ(releases->size(), 2u);
    const MusicBrainzRelease& first = (*releases)[0];
    EXPECT_EQ(first.id, ALBUM_ID.toStdString());
    EXPECT_EQ(first.title, "Live: 1991");
    EXPECT_EQ(first.artist, "AC/DC");
    EXPECT_EQ(first.artistId, ARTIST_ID.toStdString());
    EXPECT_EQ(first.date, "1991-06-24");
    EXPECT_TRUE(first.frontCover);
    ASSERT_EQ(first.tracks.size(), 2u);
    EXPECT_EQ(first.tracks[1].title, "Mr. Jones & Co");
    EXPECT_EQ(first.tracks[1].position, 2);
    EXPECT_EQ(first.tracks[1].trackId, trackId(2).toStdString());
    EXPECT_EQ(first.tracks[1].recordingId, recordingId(2).toStdString());

    const MusicBrainzRelease& second = (*releases)[1];
    EXPECT_FALSE(second.frontCover);
    // mediumPosition is the matched medium's own position, and mediumCount counts every medium in
    // the release, here 2.
    EXPECT_EQ(second.mediumPosition, 2);
    EXPECT_EQ(second.mediumCount, 2);
    ASSERT_EQ(second.tracks.size(), 1u);
    EXPECT_EQ(second.tracks[0].title, "Only");
    EXPECT_EQ(second.tracks[0].artist, "AC/DC feat. Guest");
    // The track's artistId is the first credited artist's id, not the guest's.
    EXPECT_EQ(second.tracks[0].artistId, ARTIST_ID.toStdString());
    EXPECT_EQ(second.tracks[0].trackId, "");  // none given
}

TEST(MusicBrainzAnswer, OutsideTextsAreCleanedAndBounded)
{
    // The id fails the MBID shape, and the title carries CR, LF, a control byte and 5000 trailing
    // x characters.
    QJsonObject r = release(QStringLiteral("NOT-AN-MBID"), QString("Evil\r\nTitle\x01") + QString(5000, 'x'), DISC, {"T"});
    QJsonArray many;
    many.append(r);
    // With these 80 copies there are 81 matching releases, and the result is cut to
    // MUSICBRAINZ_MAX_RELEASES. The release for another disc, appended last, does not count.
    for (int i = 0; i < 80; ++i)
        many.append(release(ALBUM_ID, "Copy", DISC, {"T"}));
    many.append(release(ALBUM_ID, "Elsewhere", QStringLiteral("another-disc"), {"T"}));
    const auto releases = parseMusicBrainzDiscAnswer(text(answer(many)), DISC.toStdString());
    ASSERT_TRUE(releases);
    EXPECT_EQ(releases->size(), MUSICBRAINZ_MAX_RELEASES);
    const MusicBrainzRelease& first = releases->front();
    EXPECT_EQ(first.id, "");  // not an MBID, so not written to any tag
    // Each of CR, LF and \x01 becomes one space: "Evil" + two spaces + "Title" + one space + "x"
    // gives these 13 characters.
    EXPECT_EQ(first.title.substr(0, 13), "Evil  Title x");
    // The 5000-character run is cut so the title stays within MUSICBRAINZ_MAX_TEXT_BYTES bytes.
    EXPECT_LE(first.title.size(), MUSICBRAINZ_MAX_TEXT_BYTES);

    // A release listing only another disc is not one of this disc's.
    const auto elsewhere = parseMusicBrainzDiscAnswer(
        text(answer({release(ALBUM_ID, "Elsewhere", QStringLiteral("another-disc"), {"T"})})), DISC.toStdString());
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->empty());
}

TEST(MusicBrainzAnswer, TextsThatAreNotAnAnswerAreRefused)
{
    // The refused texts are: empty, HTML, a top-level array, an object without "releases",
    // "releases" that is not an array, and truncated JSON. Each gives an empty result.
    for (const char* bad : {"", "<html>busy</html>", "[]", "{\"error\":\"Not Found\"}", "{\"releases\":{}}", "{\"releases\":[1,"})
        EXPECT_FALSE(parseMusicBrainzDiscAnswer(bad, DISC.toStdString())) << bad;
    // A well-formed releases array whose elements are not objects still counts as an answer; only
    // the result's presence is checked.
    EXPECT_TRUE(parseMusicBrainzDiscAnswer("{\"releases\":[1,\"x\",null]}", DISC.toStdString()));
}

TEST(MusicBrainzAnswer, MbidShape)
{
    // The accepted form is lowercase hexadecimal in 8-4-4-4-12 groups.
    EXPECT_TRUE(isMusicBrainzId("5b11f4ce-a62d-471e-81fc-a69a8278c7da"));
    // The refused forms are: empty, uppercase, one digit short, a hyphen moved one place, and a
    // non-hex last character.
    for (const char* bad : {"", "5B11F4CE-A62D-471E-81FC-A69A8278C7DA", "5b11f4ce-a62d-471e-81fc-a69a8278c7d",
                            "5b11f4cea-62d-471e-81fc-a69a8278c7da", "5b11f4ce-a62d-471e-81fc-a69a8278c7d/"})
        EXPECT_FALSE(isMusicBrainzId(bad)) << bad;
}

} // namespace
