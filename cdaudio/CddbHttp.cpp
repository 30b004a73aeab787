/*
 * Performs HTTP GET requests to a CDDB server through libcurl and reports a body, a timeout, a
 * cancellation or a short reason a user can read. httpGet calls requestOnce repeatedly, following
 * at most MAX_REDIRECTS redirects itself. Unless the limits allow any target, it follows a
 * redirect only when it points to the server the request started on. requestOnce drives a multi
 * handle in short polls, so the idle handler runs between waits and the one deadline in the limits
 * is checked each time. parseServerAddress and ServerAddress::origin turn a configured server text
 * into the scheme, host and port that these checks compare.
 */
#include "cdaudio/CddbHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>

namespace cddb {

namespace {

// Three redirects are followed; a fourth redirect fails the call.
constexpr int MAX_REDIRECTS = 3;
// How long one wait for the network may last before the idle handler runs again.
constexpr std::chrono::milliseconds IDLE_INTERVAL{50};

void initCurlOnce()
{
    static std::once_flag once;
    // call_once makes curl_global_init run only once per process, even when threads race to the
    // first request.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// Used when an address gives no port, so an explicit default port and no port compare equal.
int defaultPort(const std::string& scheme)
{
    return scheme == "https" ? 443 : 80;
}

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Rejecting the chunk that would pass maxBytes keeps the stored body within the limit. The
    // flag lets requestOnce report the size instead of the write error libcurl then returns.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// CURL and CURLM are the same type to the compiler, so each handle kind has its own deleter.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// True when a redirect target lies on the same server.
bool sameServer(const char* location, const ServerAddress& server)
{
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // A Location that libcurl's URL parser rejects counts as another server.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, location, 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    bool same = false;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
        && curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        const int wantedPort = server.port != 0 ? server.port : defaultPort(server.scheme);
        std::string hostText = host;
        // The URL API returns IPv6 hosts in brackets, while ServerAddress stores them bare.
        if (hostText.size() >= 2 && hostText.front() == '[' && hostText.back() == ']')
            hostText = hostText.substr(1, hostText.size() - 2);
        // Schemes and hosts compare without regard to case. server.scheme is already lower-case,
        // because parseServerAddress stores only "http" or "https".
        same = lower(scheme) == server.scheme && lower(hostText) == lower(server.host) && std::atoi(port) == wantedPort;
    }
    // curl_free accepts null, so parts that were never fetched need no check.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    return same;
}

// The outcome of one request: a body for HTTP 200, a redirect target for a 3xx answer with a
// Location, and otherwise a flag or a failure text.
struct Answer {
    long httpStatus = 0;
    std::string redirect;
    std::optional<std::string> body;
    bool timedOut = false;
    bool cancelled = false;
    std::string failure;
};

// Why a connection could not be made, from the system's error when libcurl kept it.
std::string connectFailure(CURL* easy)
{
    long osError = 0;
    // Holds the errno of the failed connect; any other value, or none, gives the generic text.
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
    switch (osError) {
    case ECONNREFUSED:
        return "connection refused";
    case ENETUNREACH:
        return "network unreachable";
    case EHOSTUNREACH:
        return "host unreachable";
    default:
        return "could not connect";
    }
}

// A short reason for a user for a transfer that failed.
std::string transferFailure(CURLcode result, CURL* easy)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "server name not found";
    case CURLE_COULDNT_CONNECT:
        return connectFailure(easy);
    case CURLE_GOT_NOTHING:
        return "connection closed without an answer";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "connection lost";
    case CURLE_FILESIZE_EXCEEDED:
        return "answer too large";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return "unreadable answer";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return "secure connection failed";
    case CURLE_OUT_OF_MEMORY:
        return "out of memory";
    default:
        // Any other code falls back to libcurl's own message.
        return curl_easy_strerror(result);
    }
}

// One request without following redirects.
Answer requestOnce(const std::string& url, const HttpLimits& limits)
{
    Answer answer;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        answer.failure = "out of memory";
        return answer;
    }
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    // The time left before the deadline also becomes libcurl's total timeout, so the transfer ends
    // on time even inside a poll.
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - Clock::now());
    if (remaining.count() <= 0) {
        answer.timedOut = true;
        return answer;
    }
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are left to httpGet, so each target can be checked against the server before it is
    // requested.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");  // the configured server and nothing else
    // Keeps libcurl from using signals for its timeouts, which matters when requests run on other
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // An abandoned lookup (the program ending) must not wait for a name lookup that hangs:
    // without this, ending the transfer joins the resolver thread.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(remaining.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    // An empty string lets libcurl offer every encoding it supports and decode the body before
    // collect receives it.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (!limits.userAgent.empty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, limits.userAgent.c_str());
    curl_multi_add_handle(multi.get(), e);

    // Stays a timeout if the loop reaches the deadline before libcurl reports that the transfer is
    // done.
    CURLcode result = CURLE_OPERATION_TIMEDOUT;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // No running transfer means it has finished, and its result code is taken from the message
        // queue.
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == e)
                    result = message->data.result;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - Clock::now());
        if (left.count() <= 0)
            break;
        // Each wait lasts at most 50 ms or until the deadline, so the idle handler and the cancel
        // check get to run regularly.
        curl_multi_poll(multi.get(), nullptr, 0, int(std::min(left, IDLE_INTERVAL).count()), nullptr);
        if (limits.idle)
            limits.idle();
        if (limits.cancelled && limits.cancelled()) {
            answer.cancelled = true;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), e);
    if (answer.cancelled)
        return answer;
    // The size check comes before the result code, because the aborted write would otherwise be
    // reported as a plain failure.
    if (transfer.tooLarge) {
        answer.failure = "answer too large";
        return answer;
    }
    if (result == CURLE_OPERATION_TIMEDOUT) {
        answer.timedOut = true;
        return answer;
    }
    if (result != CURLE_OK) {
        answer.failure = transferFailure(result, e);
        return answer;
    }
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.httpStatus);
    // Only status 200 yields a body; the body of any other status is dropped.
    if (answer.httpStatus == 200) {
        answer.body = std::move(transfer.body);
    } else if (answer.httpStatus >= 300 && answer.httpStatus < 400) {
        char* location = nullptr;
        // A 3xx answer without a redirect URL is reported as a plain HTTP failure.
        if (curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            answer.redirect = location;
        else
            answer.failure = "HTTP " + std::to_string(answer.httpStatus);
    } else {
        answer.failure = "HTTP " + std::to_string(answer.httpStatus);
    }
    return answer;
}

} // namespace

std::string ServerAddress::origin() const
{
    const bool v6 = host.find(':') != std::string::npos;
    std::string text = scheme + "://" + (v6 ? "[" + host + "]" : host);
    if (port != 0)
        text += ':' + std::to_string(port);
    return text;
}

std::optional<ServerAddress> parseServerAddress(const std::string& text)
{
    ServerAddress address;
    std::string rest = text;
    address.scheme = "http";
    for (const char* scheme : {"http", "https"}) {
        const std::string prefix = std::string(scheme) + "://";
        if (lower(rest.substr(0, prefix.size())) == prefix) {
            address.scheme = scheme;
            rest.erase(0, prefix.size());
        }
    }
    // One trailing slash is dropped; any other path makes the host check below fail.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    std::string portText;
    // A bracketed host may hold only hex digits, colons and dots, and nothing but a ":port" may
    // follow it.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        address.host = rest.substr(1, close - 1);
        if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return std::nullopt;
        rest.erase(0, close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const std::size_t colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (colon != std::string::npos)
            portText = rest.substr(colon + 1);
        if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(), isHostChar))
            return std::nullopt;
    }
    // "host:" fails here because the port text is empty. A port longer than five digits, or
    // outside 1 to 65535, fails as well.
    if (!portText.empty() || rest.find(':') != std::string::npos) {
        if (portText.empty() || portText.size() > 5
            || !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        address.port = std::stoi(portText);
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    return address;
}

std::string timeoutReason(std::chrono::milliseconds timeout)
{
    // Rounds up to whole seconds, at least one: 1500 ms gives "2 seconds" and 200 ms gives "1
    // second".
    const long long seconds = std::max<long long>(1, (timeout.count() + 999) / 1000);
    return "no answer within " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

HttpResult httpGet(const std::string& url, const ServerAddress& server, const HttpLimits& limits)
{
    initCurlOnce();
    std::string target = url;
    HttpResult result;
    // Every attempt uses the same limits, so all redirects count against one deadline.
    for (int redirects = 0;; ++redirects) {
        Answer answer = requestOnce(target, limits);
        result.httpStatus = answer.httpStatus;
        if (answer.body) {
            result.body = std::move(answer.body);
            return result;
        }
        result.timedOut = answer.timedOut;
        result.cancelled = answer.cancelled;
        // A timeout or a cancellation ends the call without a failure text; the flags carry the
        // reason.
        if (answer.timedOut || answer.cancelled)
            return result;
        if (answer.redirect.empty()) {
            result.failure = answer.failure;
            return result;
        }
        if (redirects == MAX_REDIRECTS) {
            result.failure = "too many redirects";
            return result;
        }
        // A redirect is checked before it is followed, so a request never leaves the configured
        // server unless the limits allow it.
        if (!limits.redirectAnywhere && !sameServer(answer.redirect.c_str(), server)) {
            result.failure = "redirected to another server";
            return result;
        }
        target = answer.redirect;
    }
}

} // namespace cddb
