#pragma once

// The CDDB lookup of a disc: the query for its matches and the read of a match's entry, over
// the CDDB calls of the CD layer, with the server and address the settings name.
//
// - Blocking: each call returns when the server has answered or the lookup's time is up (the
//   query and the read of one of its matches share one budget; the time a user takes to
//   choose between them does not count). They run on one thread at a time (the CDDB calls
//   keep their options in one place): the window's lookup job on its worker, or the command
//   line's main thread.
// - `idle` runs while the network is waited for; a lookup is abandoned by letting an
//   exception leave it, which the calls pass on after the CDDB layer has let go of everything.
// - A server that knows no such disc (NoRecord) is told apart from one that could not be asked
//   (Unreachable: no server named, no connection, no answer in time, an HTTP or CDDB error, an
//   unreadable answer); `reason` then says why, in a few words for the user.
//
//   ripper::DiscMatches found = ripper::queryDisc(toc, settings);
//   if (found.outcome == ripper::DiscMatches::Outcome::Found) {
//       const ripper::DiscAnswer answer = ripper::readDiscEntry(found.matches[chosen], settings);
//       if (answer.outcome == ripper::DiscAnswer::Outcome::Found) session.applyCddb(answer, toc);
//   }

#include "cdaudio/Cddb.h"
#include "cdaudio/CdAudio.h"
#include "ripper/CoverArt.h"
#include "ripper/RipperSettings.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace ripper {

struct DiscAnswer;

// One match of a query: what a user chooses from, and what the read asks for.
struct DiscMatch {
    QString artist, title, category, discId;
    CDDBMatch record{};
    // A match whose answer came whole with the query (a MusicBrainz release, the disc's own
    // CD-TEXT): reading it asks no server.
    std::shared_ptr<const DiscAnswer> ready;
};

struct DiscMatches {
    enum class Outcome {
        NoRecord, // the server knows no such disc
        Unreachable, // the server could not be asked: see reason
        Found,
    };
    Outcome outcome = Outcome::Unreachable;
    QString reason;
    std::vector<DiscMatch> matches; // the server's order, the best first; at most maxDiscMatches
};

struct DiscAnswer {
    enum class Outcome {
        NoRecord, // the server knows no such disc
        Unreachable, // the query could not be made: see reason
        EntryFailed, // a match, but its entry could not be read: see reason
        Found,
    };
    Outcome outcome = Outcome::Unreachable;
    QString reason;
    QString artist, album, genre;
    QString entryText; // the xmcd entry, for the track titles
    // Names that came from elsewhere than CDDB (MusicBrainz, CD-TEXT): the title of TOC entry k
    // at k, and the year; the entry text is then empty.
    std::vector<QString> trackTitles;
    QString year;
    // MusicBrainz identifiers (MBIDs) for the tags; empty when the names are not MusicBrainz's.
    struct TrackIds {
        QString trackId, recordingId, artistId;
    };
    QString albumId, albumArtistId;
    std::vector<TrackIds> trackIds; // of TOC entry k at k
    bool hasFrontCover = false; // the Cover Art Archive holds a front cover of the release
    CoverPicture cover; // the release's front cover once fetched and checked (CoverArt.h)
};

// The most matches a query keeps; a server rarely lists more than a handful.
constexpr int maxDiscMatches = 32;

DiscMatches queryDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle = {});
DiscAnswer readDiscEntry(const DiscMatch& match, const RipperSettings& settings, std::function<void()> idle = {});
// The answer of a query that found no match (NoRecord or Unreachable, with its reason).
DiscAnswer answerWithoutMatch(const DiscMatches& found);
// The query and the read of its first match: the command line's lookup.
DiscAnswer lookUpDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle = {});

} // namespace ripper
