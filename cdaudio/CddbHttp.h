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
};

// The body of a 200 answer to GET `url`, where `url` lies on `server`. Redirects are followed
// only when they stay on the same server (scheme, host and port). Nothing when the transfer
// fails, the answer is not 200, the deadline passes or the body grows beyond the limit.
std::optional<std::string> httpGet(const std::string& url, const ServerAddress& server, const HttpLimits& limits);

} // namespace cddb
