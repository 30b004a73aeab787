// One bounded GET of a disc's AccurateRip entry.
#include "cdaudio/AccurateRipLookup.h"

#include "cdaudio/CddbHttp.h"

#include <algorithm>

namespace cdaudio {

namespace {

// Refuses an empty text and one ending in '/' before parseServerAddress sees it, so a trailing
// slash is refused whatever that parser accepts.
std::optional<cddb::ServerAddress> serverOf(const std::string& text)
{
    // A trailing '/' would be a path the user did not mean to give; nothing else may follow.
    if (text.empty() || text.back() == '/')
        return std::nullopt;
    return cddb::parseServerAddress(text);
}

} // namespace

bool isAccurateRipServer(const std::string& server)
{
    return serverOf(server).has_value();
}

// Any failure to get or read an answer leaves outcome at its default, Failed, with a reason;
// Stopped and NotFound are set only for a cancelled transfer and an "HTTP 404" failure.
AccurateRipLookup lookUpAccurateRip(const AccurateRipDiscId& disc, const std::string& server,
                                    std::chrono::milliseconds timeout, const std::function<bool()>& stop)
{
    AccurateRipLookup lookup;
    const std::optional<cddb::ServerAddress> address = serverOf(server);
    if (!address) {
        lookup.reason = "no usable server name";
        return lookup;
    }
    cddb::HttpLimits limits;
    limits.deadline = cddb::Clock::now() + timeout;
    limits.maxBytes = ACCURATERIP_MAX_ANSWER_BYTES;
    limits.cancelled = stop;
    const cddb::HttpResult result = cddb::httpGet(address->origin() + accurateRipPath(disc), *address, limits);
    if (!result.body) {
        if (result.cancelled) {
            lookup.outcome = AccurateRipLookup::Outcome::Stopped;
            return lookup;
        }
        // Only a failure text equal to "HTTP 404" means the database does not know the disc; every
        // other status stays Failed.
        if (result.failure == "HTTP 404") {
            lookup.outcome = AccurateRipLookup::Outcome::NotFound;
            return lookup;
        }
        // Rounds the timeout up to whole seconds, at least 1: 15000 ms reads "15 seconds", 1500 ms
        // reads "2 seconds", 200 ms reads "1 second".
        const long long seconds = std::max<long long>(1, (timeout.count() + 999) / 1000);
        lookup.reason = result.timedOut ? "no answer within " + std::to_string(seconds)
                                              + (seconds == 1 ? " second" : " seconds")
                                        : result.failure;
        return lookup;
    }
    const AccurateRipAnswer answer =
        parseAccurateRipAnswer(reinterpret_cast<const std::uint8_t*>(result.body->data()), result.body->size());
    if (answer.errorOffset) {
        // For example "unreadable answer at byte 22: a pressing's header is cut short".
        lookup.reason = "unreadable answer at byte " + std::to_string(*answer.errorOffset) + ": " + answer.error;
        return lookup;
    }
    lookup.outcome = AccurateRipLookup::Outcome::Found;
    lookup.pressings = answer.pressings;
    return lookup;
}

} // namespace cdaudio
