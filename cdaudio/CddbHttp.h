#pragma once

// One HTTP GET of a CDDB request, bounded in time and size, confined to one server.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace cddb {

using Clock = std::chrono::steady_clock;

// Where the server is: "http" or "https", the host and the port (0 for the scheme's default).
struct ServerAddress {
    std::string scheme;
    std::string host;
    int port = 0;

    std::string origin() const;  // scheme://host[:port]
};

// Reads a server option: host, host:port, [v6-address]:port, each optionally preceded by
// http:// or https:// and followed by one '/'. Nothing for any other text.
std::optional<ServerAddress> parseServerAddress(const std::string& text);

struct HttpLimits {
    Clock::time_point deadline;
    std::size_t maxBytes = 0;
    std::function<void()> idle;  // run while waiting for the network
    // Asked while waiting for the network (at least every 50 ms): true ends the transfer at once,
    // with no body and `cancelled` set (a STOP need not wait for the deadline).
    std::function<bool()> cancelled;
    std::string userAgent;       // sent as the User-Agent header when not empty
    // Follow redirects to any http or https server (a file service that hands its files out
    // from a storage host), not just to the asked one.
    bool redirectAnywhere = false;
};

// What a GET came to: the body of a 200 answer, or why there is none.
struct HttpResult {
    std::optional<std::string> body;
    bool timedOut = false;  // the deadline passed before the answer was whole
    bool cancelled = false; // limits.cancelled ended the transfer
    std::string failure;    // otherwise, a short reason for a user: "connection refused", "HTTP 500"
    long httpStatus = 0;    // the status of the last answer, 0 when none came
};

// GET `url`, where `url` lies on `server`. Redirects are followed only when they stay on the
// same server (scheme, host and port). No body when the transfer fails, the answer is not 200,
// the deadline passes or the body grows beyond the limit.
HttpResult httpGet(const std::string& url, const ServerAddress& server, const HttpLimits& limits);

// The reason given for a lookup that ran out of its time: "no answer within 15 seconds".
std::string timeoutReason(std::chrono::milliseconds timeout);

} // namespace cddb
