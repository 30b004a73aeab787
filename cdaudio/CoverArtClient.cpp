// Fetching a release's front cover over HTTP.
#include "cdaudio/CoverArtClient.h"

#include "cdaudio/CddbHttp.h"
#include "cdaudio/MusicBrainzAnswer.h"
#include "cdaudio/MusicBrainzClient.h"

CoverArtFetch fetchFrontCover(const std::string& server, const std::string& releaseId,
                              std::function<void()> idle, std::chrono::milliseconds timeout)
{
    CoverArtFetch fetch;
    // Only a well-formed MBID goes into the path: nothing of the answer shapes the request.
    if (!isMusicBrainzId(releaseId)) {
        fetch.result = {CDDBOutcome::Failed, "no release id"};
        return fetch;
    }
    const std::optional<cddb::ServerAddress> address = cddb::parseServerAddress(server);
    if (!address) {
        fetch.result = {CDDBOutcome::Failed, "no usable server name"};
        return fetch;
    }
    cddb::HttpLimits limits;
    limits.deadline = cddb::Clock::now() + timeout;
    limits.maxBytes = COVER_ART_MAX_BYTES;
    limits.idle = std::move(idle);
    limits.userAgent = MUSICBRAINZ_USER_AGENT;
    limits.redirectAnywhere = true;
    // The path is built on the parsed origin, and the same address is handed over for the redirect
    // checks, so the first request always goes to the configured server.
    cddb::HttpResult answer = cddb::httpGet(address->origin() + "/release/" + releaseId + "/front", *address, limits);
    // A timeout is checked first, so its reason names the time allowed rather than whatever
    // failure text the transfer left behind.
    if (answer.timedOut) {
        fetch.result = {CDDBOutcome::Failed, cddb::timeoutReason(timeout)};
    } else if (!answer.body) {
        // A 404 means the release has no front cover and becomes NoMatch; any other missing body
        // (other statuses, size limit, connection errors) is Failed with the transfer's own
        // reason.
        fetch.result = answer.httpStatus == 404 ? CDDBResult{CDDBOutcome::NoMatch, "no cover"}
                                                : CDDBResult{CDDBOutcome::Failed, answer.failure};
    } else {
        fetch.result = {CDDBOutcome::Answered, {}};
        // The bytes are moved out unchecked; the caller must decode them to know they are an
        // image.
        fetch.bytes = std::move(*answer.body);
    }
    return fetch;
}
