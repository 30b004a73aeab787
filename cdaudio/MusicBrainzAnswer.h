#pragma once

// Reads the MusicBrainz web service's JSON answer to a disc id lookup
// (/ws/2/discid/<id>?inc=artist-credits+recordings&fmt=json): the releases that carry the disc,
// each with the tracks of the medium the disc id belongs to.
//
// The answer is outside input: at most MUSICBRAINZ_MAX_RELEASES releases and 99 tracks a medium
// are taken, texts come out as valid UTF-8 without control characters and at most
// MUSICBRAINZ_MAX_TEXT_BYTES long, and an identifier that is not a well-formed MBID is left
// empty. Releases without a medium of the disc id are skipped.
//
//   const auto releases = parseMusicBrainzDiscAnswer(body, discId);
//   if (!releases) fail("unreadable answer"); else if (releases->empty()) noMatch();

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t MUSICBRAINZ_MAX_RELEASES = 50;
constexpr std::size_t MUSICBRAINZ_MAX_TRACKS = 99;
constexpr std::size_t MUSICBRAINZ_MAX_TEXT_BYTES = 1024;

struct MusicBrainzTrack {
    int position = 0;          // on its medium, from 1
    std::string title;
    std::string artist;        // the track's artist credit as written ("A feat. B")
    std::string artistId;      // MBID of the first credited artist
    std::string recordingId;   // MBID of the recording
    std::string trackId;       // MBID of the track on this release
};

struct MusicBrainzRelease {
    std::string id;            // MBID of the release
    std::string title;
    std::string artist;        // the release's artist credit as written
    std::string artistId;      // MBID of the first credited artist
    std::string date;          // as given: "1991", "1991-06" or "1991-06-24"; may be empty
    std::string country;
    std::string disambiguation;
    int mediumPosition = 1;    // which medium of the release the disc is
    int mediumCount = 1;
    bool frontCover = false;   // the Cover Art Archive holds a front cover
    std::vector<MusicBrainzTrack> tracks;  // of the disc's medium, in order
};

// The releases of a disc id answer; nothing when the text is not such an answer.
std::optional<std::vector<MusicBrainzRelease>> parseMusicBrainzDiscAnswer(std::string_view json,
                                                                        const std::string& discId);

// True for a well-formed MBID: 36 characters, lower-case hexadecimal in groups 8-4-4-4-12.
bool isMusicBrainzId(std::string_view text);
