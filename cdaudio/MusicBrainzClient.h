#pragma once

// The disc lookup of the MusicBrainz web service: the releases carrying a disc, found by its
// disc id (/ws/2/discid/<id>, JSON answer, with artist credits and recordings) on the
// configured server.
//
// Bounded as the CDDB calls are: one lookup waits at most `timeout` for the server and reads at
// most CDDB_MAX_ANSWER_BYTES; only the configured server is contacted (no proxy, no redirect to
// another host); every request carries the program's User-Agent, which the service requires.
// The outcome is told as a CDDB lookup tells it: Answered, NoMatch (the service knows no such
// disc) or Failed with a short reason for a user ("connection refused", "HTTP 503", "no
// answer within 15 seconds", "unreadable answer").
//
// Meant for one thread at a time per call; it keeps no state between calls.
//
//   MusicBrainzLookup found = musicBrainzLookupDisc(toc, {settings.server});
//   if (found.result.outcome == CDDBOutcome::Failed) report("MusicBrainz: " + found.result.reason);

#include "cdaudio/Cddb.h"
#include "cdaudio/MusicBrainzAnswer.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

constexpr const char* MUSICBRAINZ_DEFAULT_SERVER = "https://musicbrainz.org";
constexpr const char* MUSICBRAINZ_USER_AGENT = "OrvaneCDRipper/1.0";

struct MusicBrainzOptions {
    std::string server = MUSICBRAINZ_DEFAULT_SERVER;  // scheme, host and port, as for CDDB
    std::chrono::milliseconds timeout = CDDB_DEFAULT_TIMEOUT;
    std::function<void()> idle;                        // run while waiting for the network
};

struct MusicBrainzLookup {
    CDDBResult result;
    std::string discId;  // the disc id asked for
    std::vector<MusicBrainzRelease> releases;  // when answered: at least one
};

MusicBrainzLookup musicBrainzLookupDisc(const CDToc& toc, const MusicBrainzOptions& options);
