// The CDDB calls: options, disc query and entry read.
#include "cdaudio/Cddb.h"

#include "cdaudio/CddbAnswer.h"
#include "cdaudio/CddbHttp.h"
#include "cdaudio/CddbText.h"

#include <algorithm>
#include <cstring>

namespace {

struct CddbState {
    std::string server = "gnudb.gnudb.org";
    std::string path = "/~cddb/cddb.cgi";
    std::string email;
    std::string client = "program 1.0";
    // The server refused `client`: the suite's own name is sent until the server or the
    // client option changes.
    bool clientRefused = false;
    std::chrono::milliseconds timeout = CDDB_DEFAULT_TIMEOUT;
    std::function<void()> idle;
    std::vector<cddb::MatchLine> lastMatches;
    bool busy = false;
};

CddbState& state()
{
    static CddbState instance;
    return instance;
}

// Marks a lookup as running; a second one started from the idle handler is refused.
class BusyGuard {
public:
    BusyGuard() : m_acquired(!state().busy) { state().busy = true; }
    ~BusyGuard()
    {
        if (m_acquired)
            state().busy = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    explicit operator bool() const { return m_acquired; }

private:
    bool m_acquired;
};

// A hello field is one word: blanks and control characters inside it would split it.
std::string helloWord(std::string_view text, std::string_view fallback)
{
    std::string word = cddb::saneText(text);
    std::replace(word.begin(), word.end(), ' ', '_');
    return word.empty() ? std::string(fallback) : word;
}

// "<user> <host> <client> <version>"; without an address a neutral user@localhost is sent.
std::string helloText(const std::string& email, const std::string& client)
{
    const std::size_t at = email.rfind('@');
    const std::string_view user = at == std::string::npos ? std::string_view(email) : std::string_view(email).substr(0, at);
    const std::string_view host = at == std::string::npos ? std::string_view() : std::string_view(email).substr(at + 1);
    const std::size_t blank = client.rfind(' ');
    const std::string_view name = blank == std::string::npos ? std::string_view(client) : std::string_view(client).substr(0, blank);
    const std::string_view version = blank == std::string::npos ? std::string_view() : std::string_view(client).substr(blank + 1);
    return helloWord(user, "user") + ' ' + helloWord(host, "localhost") + ' ' + helloWord(name, "program") + ' '
           + helloWord(version, "1.0");
}

bool isValidPath(const std::string& path)
{
    return !path.empty() && path.front() == '/' && std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || std::strchr("/~._-%+", c) != nullptr;
    });
}

// Sends one CDDB command and returns the answer; when the server refuses the client name the
// command is sent once more under the suite's own name.
std::optional<std::string> sendCommand(const std::string& command)
{
    CddbState& s = state();
    const std::optional<cddb::ServerAddress> server = cddb::parseServerAddress(s.server);
    if (!server)
        return std::nullopt;
    cddb::HttpLimits limits;
    limits.deadline = cddb::Clock::now() + s.timeout;
    limits.maxBytes = CDDB_MAX_ANSWER_BYTES;
    limits.idle = s.idle;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string client = s.clientRefused ? CDDB_OWN_CLIENT : s.client;
        const std::string url = server->origin() + s.path + "?cmd=" + cddb::formEncode(command)
                                + "&hello=" + cddb::formEncode(helloText(s.email, client)) + "&proto=6";
        std::optional<std::string> answer = cddb::httpGet(url, *server, limits);
        if (!answer)
            return std::nullopt;
        if (!cddb::isHelloRefusal(cddb::answerStatus(*answer)) || s.clientRefused)
            return answer;
        s.clientRefused = true;
    }
    return std::nullopt;
}

bool copyField(const char* field, std::size_t size, std::string* text)
{
    const void* end = std::memchr(field, '\0', size);
    if (!end)
        return false;
    text->assign(field, static_cast<const char*>(end));
    return true;
}

} // namespace

int CDDBSetOption(int option, const char* text, int value)
{
    CddbState& s = state();
    const std::string t = text ? text : "";
    switch (option) {
    case CDDB_OPT_SERVER:
        if (!cddb::parseServerAddress(t))
            return 0;
        if (t != s.server)
            s.clientRefused = false;  // another server may take the configured name
        s.server = t;
        return 1;
    case CDDB_OPT_PATH:
        if (!isValidPath(t))
            return 0;
        s.path = t;
        return 1;
    case CDDB_OPT_EMAIL:
        s.email = t;
        return 1;
    case CDDB_OPT_CLIENT:
        if (cddb::saneText(t).find_first_not_of(' ') == std::string::npos)
            return 0;
        if (t != s.client)
            s.clientRefused = false;
        s.client = t;
        return 1;
    case CDDB_OPT_TIMEOUT_MS:
        if (value <= 0)
            return 0;
        s.timeout = std::chrono::milliseconds(value);
        return 1;
    default:
        return 0;
    }
}

void CDDBSetIdleHandler(std::function<void()> handler)
{
    state().idle = std::move(handler);
}

int CDDBQueryToc(const CDToc& toc, CDDBQueryRecord* record)
{
    if (!record)
        return 0;
    const int capacity = record->matches ? std::max(record->count, 0) : 0;
    record->count = 0;
    BusyGuard busy;
    if (!busy || capacity == 0)
        return 0;
    const std::string command = cddbQueryCommand(toc);
    if (command.empty())
        return 0;
    const std::optional<std::string> answer = sendCommand(command);
    state().lastMatches.clear();
    if (!answer)
        return 0;
    state().lastMatches = cddb::parseQueryAnswer(*answer).matches;
    const int stored = int(std::min<std::size_t>(std::size_t(capacity), state().lastMatches.size()));
    for (int i = 0; i < stored; ++i)
        cddb::fillMatchRecord(state().lastMatches[std::size_t(i)], &record->matches[i]);
    record->count = stored;
    return stored;
}

int CDDBGetDiskInfo(const CDDBMatch* match, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    std::string category;
    std::string discId;
    if (!match || !copyField(match->category, sizeof match->category, &category)
        || !copyField(match->discId, sizeof match->discId, &discId) || !cddb::isValidCategory(category)
        || !cddb::isValidDiscId(discId))
        return 0;
    BusyGuard busy;
    if (!busy)
        return 0;
    const std::optional<std::string> answer = sendCommand("cddb read " + category + ' ' + discId);
    if (!answer)
        return 0;
    const std::optional<std::string> entry = cddb::parseReadAnswer(*answer);
    if (!entry)
        return 0;
    // Whole lines only, so a cut entry never yields a cut title; a first line longer than the
    // buffer is cut at a character boundary.
    const std::size_t room = std::size_t(size) - 1;
    std::string_view text = *entry;
    if (text.size() > room) {
        const std::size_t lineEnd = text.rfind("\r\n", room >= 2 ? room - 2 : 0);
        text = lineEnd != std::string_view::npos && lineEnd + 2 <= room ? text.substr(0, lineEnd + 2)
                                                                         : cddb::utf8Prefix(text, room);
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 1;
}

bool CDDBMatchTexts(const CDDBMatch& match, CDDBTexts* texts)
{
    if (!texts)
        return false;
    std::string category;
    std::string discId;
    copyField(match.category, sizeof match.category, &category);
    copyField(match.discId, sizeof match.discId, &discId);
    for (const cddb::MatchLine& line : state().lastMatches)
        if (line.category == category && line.discId == discId) {
            texts->artist = line.artist;
            texts->title = line.title;
            return true;
        }
    texts->artist.clear();
    texts->title.clear();
    copyField(match.artist, sizeof match.artist, &texts->artist);
    copyField(match.title, sizeof match.title, &texts->title);
    texts->artist = cddb::saneText(texts->artist);
    texts->title = cddb::saneText(texts->title);
    return false;
}
