// The MusicBrainz disc lookup over HTTP.
#include "cdaudio/MusicBrainzClient.h"

#include "cdaudio/CddbHttp.h"
#include "cdaudio/MusicBrainzDiscId.h"

namespace {

// Marks the lookup Failed with the given reason and empties its releases. The disc id already set
// stays, so a caller can still show which id was asked for.
MusicBrainzLookup failed(MusicBrainzLookup lookup, std::string reason)
{
    lookup.result = {CDDBOutcome::Failed, std::move(reason)};
    lookup.releases.clear();
    return lookup;
}

} // namespace

MusicBrainzLookup musicBrainzLookupDisc(const CDToc& toc, const MusicBrainzOptions& options)
{
    MusicBrainzLookup lookup;
    // An empty id means the TOC holds no usable audio session, and then no request is sent.
    lookup.discId = musicBrainzDiscId(toc);
    if (lookup.discId.empty())
        return failed(std::move(lookup), "no audio disc");
    const std::optional<cddb::ServerAddress> server = cddb::parseServerAddress(options.server);
    if (!server)
        return failed(std::move(lookup), "no usable server name");

    // The disc id's characters (letters, digits, '.', '_', '-') need no escaping in a path.
    const std::string url = server->origin() + "/ws/2/discid/" + lookup.discId
                            + "?inc=artist-credits+recordings&cdstubs=no&fmt=json";
    cddb::HttpLimits limits;
    // The deadline is an absolute time, taken once before the request is made.
    limits.deadline = cddb::Clock::now() + options.timeout;
    limits.maxBytes = CDDB_MAX_ANSWER_BYTES;
    limits.idle = options.idle;
    limits.userAgent = MUSICBRAINZ_USER_AGENT;
    const cddb::HttpResult answer = cddb::httpGet(url, *server, limits);
    if (answer.timedOut)
        return failed(std::move(lookup), cddb::timeoutReason(options.timeout));
    // With no body and no timeout, a 404 is the service's negative answer and not a failure. Any
    // other status or transport error reports httpGet's own failure text.
    if (!answer.body) {
        // The service answers a disc id it does not know with 404.
        if (answer.httpStatus == 404) {
            lookup.result = {CDDBOutcome::NoMatch, "no match"};
            return lookup;
        }
        return failed(std::move(lookup), answer.failure);
    }
    std::optional<std::vector<MusicBrainzRelease>> releases = parseMusicBrainzDiscAnswer(*answer.body, lookup.discId);
    if (!releases)
        return failed(std::move(lookup), "unreadable answer");
    // A readable answer that lists no releases also counts as NoMatch. This keeps the rule that an
    // Answered lookup carries at least one release.
    if (releases->empty()) {
        lookup.result = {CDDBOutcome::NoMatch, "no match"};
        return lookup;
    }
    lookup.releases = std::move(*releases);
    lookup.result = {CDDBOutcome::Answered, {}};
    return lookup;
}
