#pragma once

// Fetches a disc's AccurateRip entry over HTTP from a configurable server, bounded like the
// CDDB client: one GET, at most 15 s by default, at most 64 KiB of answer (an entry of a 99-track
// disc is under 1 KiB a pressing), only the named server (no proxy, no redirect elsewhere).
//
// - The server is given as scheme, host and port only ("http://www.accuraterip.com",
//   "127.0.0.1:8080"); the entry's path is appended to it. Anything else names no server.
// - A lookup never throws and never waits longer than its timeout; the outcome says whether
//   the database knows the disc (Found), does not (NotFound: HTTP 404), could not be asked or
//   understood (Failed, with a reason fit for a user) or was called off (Stopped: `stop`
//   answered true; it is asked at least every 50 ms while the lookup waits). A rip goes on in
//   every case.
// - Blocking; any thread (each call has its own transfer).
//
//   const cdaudio::AccurateRipLookup found = cdaudio::lookUpAccurateRip(toc, "http://www.accuraterip.com");
//   if (found.outcome == cdaudio::AccurateRipLookup::Outcome::Found) { ... found.pressings ... }

#include "cdaudio/AccurateRip.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace cdaudio {

inline constexpr const char* ACCURATERIP_DEFAULT_SERVER = "http://www.accuraterip.com";
constexpr std::chrono::milliseconds ACCURATERIP_DEFAULT_TIMEOUT{15000};
constexpr std::size_t ACCURATERIP_MAX_ANSWER_BYTES = 64 * 1024;

struct AccurateRipLookup {
    enum class Outcome { Found, NotFound, Failed, Stopped };
    Outcome outcome = Outcome::Failed;
    std::vector<AccurateRipPressing> pressings;  // Found: every pressing of the entry
    std::string reason;                          // Failed: "connection refused", "HTTP 500", ...
};

// True when `server` is a scheme (http or https), a host and a port at most.
bool isAccurateRipServer(const std::string& server);

AccurateRipLookup lookUpAccurateRip(const AccurateRipDiscId& disc, const std::string& server,
                                    std::chrono::milliseconds timeout = ACCURATERIP_DEFAULT_TIMEOUT,
                                    const std::function<bool()>& stop = {});

} // namespace cdaudio
