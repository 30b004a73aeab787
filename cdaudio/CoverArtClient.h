#pragma once

// The front cover of a MusicBrainz release from the Cover Art Archive:
// <server>/release/<mbid>/front.
//
// Bounded like the other lookups: at most `timeout` waiting and COVER_ART_MAX_BYTES read;
// the program's User-Agent on every request; http and https only, no proxy. The archive hands
// its images out from a storage host, so redirects to other http(s) servers are followed (at
// most three); what comes back is only bytes for the caller to check by decoding them.
// A release without a cover is NoMatch ("no cover"), a failure Failed with a short reason.
//
//   CoverArtFetch cover = fetchFrontCover(settings.coverArtServer, release.id, {});
//   if (cover.result.outcome == CDDBOutcome::Answered) check(cover.bytes);

#include "cdaudio/Cddb.h"

#include <chrono>
#include <functional>
#include <string>

constexpr const char* COVER_ART_DEFAULT_SERVER = "https://coverartarchive.org";
constexpr std::size_t COVER_ART_MAX_BYTES = 8 * 1024 * 1024;

struct CoverArtFetch {
    CDDBResult result;
    std::string bytes;  // when answered: the image as served, not yet checked
};

CoverArtFetch fetchFrontCover(const std::string& server, const std::string& releaseId,
                              std::function<void()> idle,
                              std::chrono::milliseconds timeout = CDDB_DEFAULT_TIMEOUT);
