#pragma once

// Where the names of a disc come from beside CDDB: the MusicBrainz database and the disc's own
// CD-TEXT (a cue sheet's TITLE/PERFORMER lines for an image), and the order they are asked in.
//
// - queryDiscInOrder() is the lookup the window and the command line run. The databases are
//   asked in the order the settings give: CDDB, then MusicBrainz when CDDB has nothing
//   ([musicbrainz] first = 0, the default), or MusicBrainz, then CDDB ([musicbrainz] first =
//   1). The disc's CD-TEXT names it when no database does, or before them with [cdtext]
//   first = 1. The first source with a match answers; when none has one, the outcome is that
//   of the first database asked (its reason, after "MusicBrainz: " for MusicBrainz's), so a
//   lookup that finds nothing reads as it always did.
// - A MusicBrainz release or a CD-TEXT is a match that carries its whole answer (`ready`):
//   several releases go to the same chooser as several CDDB matches, and reading the chosen
//   one asks no server.
// - Blocking, on one thread at a time, `idle` run while the network is waited for: as
//   DiscLookup.h.
//
//   const DiscMatches found = queryDiscInOrder(toc, settings, discText, idle);

#include "cdaudio/CdText.h"
#include "cdaudio/MusicBrainzAnswer.h"
#include "ripper/DiscLookup.h"

namespace ripper {

// The CD-TEXT of the disc behind an open drive handle; empty when there is none.
cdaudio::CdText discTextOf(HCDROM handle);

// The answer a MusicBrainz release gives: album, artist, year, the titles of the disc's
// tracks in TOC order and the identifiers for the tags; the genre stays empty.
DiscAnswer releaseAnswer(const MusicBrainzRelease& release, const CDToc& toc);
// The answer the disc's CD-TEXT gives (album and artist "Unknown ..." when it names only the
// tracks, as a burned compilation does); NoRecord when it names no track and no album.
DiscAnswer cdTextAnswer(const cdaudio::CdText& text, const CDToc& toc);

// The releases of the disc in the MusicBrainz database, as matches.
DiscMatches queryMusicBrainz(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle = {});

DiscMatches queryDiscInOrder(const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText,
                             std::function<void()> idle = {});

// The query in order, the read of its first match and its release's front cover: the command
// line's lookup.
DiscAnswer lookUpDiscInOrder(const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText,
                             std::function<void()> idle = {});

} // namespace ripper
