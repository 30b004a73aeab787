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
    // One lookup (a query and the reads of its matches) has one time budget: the time spent
    // waiting for the server adds up over its requests, so a slow server cannot hold a lookup
    // for the whole timeout once per request. Time between the calls (a user choosing among
    // matches) does not count.
    std::chrono::steady_clock::duration spent{};
    // The whole entry of the last read, before it was fitted into the caller's buffer.
    std::string lastEntry;
    std::string lastEntryKey;  // "category discid"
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

// The outcome of the last query or read. It belongs to the thread that made the call, so a
// lookup reads its own outcome whichever thread runs it.
thread_local CDDBResult lastResult;

void setLastResult(CDDBOutcome outcome, std::string reason = {})
{
    lastResult.outcome = outcome;
    lastResult.reason = std::move(reason);
}

// The reason for an answer that carries a CDDB code other than the ones the command expects.
std::string serverErrorReason(const std::string& answer)
{
    const int status = cddb::answerStatus(answer);
    if (status == 0)
        return "unreadable answer";
    const std::string words = cddb::statusText(answer);
    return "server error " + std::to_string(status) + (words.empty() ? "" : " " + words);
}

// The answer to one CDDB command, or why there is none.
struct Exchange {
    std::optional<std::string> answer;
    std::string failure;
};

// Sends one CDDB command and returns the answer, as UTF-8 (answers that are not valid UTF-8
// are Latin-1); when the server refuses the client name the command is sent once more under
// the suite's own name. The time it takes is charged to the lookup's budget.
Exchange sendCommand(const std::string& command)
{
    CddbState& s = state();
    Exchange exchange;
    const std::optional<cddb::ServerAddress> server = cddb::parseServerAddress(s.server);
    if (!server) {
        exchange.failure = "no usable server name";
        return exchange;
    }
    if (s.spent >= s.timeout) {
        exchange.failure = cddb::timeoutReason(s.timeout);
        return exchange;
    }
    const cddb::Clock::time_point start = cddb::Clock::now();
    struct Charge {
        CddbState& s;
        cddb::Clock::time_point start;
        ~Charge() { s.spent += cddb::Clock::now() - start; }
    } charge{s, start};
    cddb::HttpLimits limits;
    limits.deadline = start + (s.timeout - s.spent);
    limits.maxBytes = CDDB_MAX_ANSWER_BYTES;
    limits.idle = s.idle;
    for (;;) {
        const std::string client = s.clientRefused ? CDDB_OWN_CLIENT : s.client;
        const std::string url = server->origin() + s.path + "?cmd=" + cddb::formEncode(command)
                                + "&hello=" + cddb::formEncode(helloText(s.email, client)) + "&proto=6";
        cddb::HttpResult result = cddb::httpGet(url, *server, limits);
        if (!result.body) {
            exchange.failure = result.timedOut ? cddb::timeoutReason(s.timeout) : result.failure;
            return exchange;
        }
        exchange.answer = cddb::utf8OrLatin1(*result.body);
        if (!cddb::isHelloRefusal(cddb::answerStatus(*exchange.answer)) || s.clientRefused)
            return exchange;
        s.clientRefused = true;
    }
}

bool isLastMatch(const std::string& category, const std::string& discId)
{
    const std::vector<cddb::MatchLine>& matches = state().lastMatches;
    return std::any_of(matches.begin(), matches.end(), [&](const cddb::MatchLine& m) {
        return m.category == category && m.discId == discId;
    });
}

// Lines no longer than this are never shortened to make an entry fit: one holds a title as
// long as any file name, and 99 of them fit the 32000 bytes the programs read into.
constexpr std::size_t MIN_KEPT_LINE_BYTES = 300;

// The entry in at most `room` bytes. An entry too long keeps every line when it can: the
// longest lines (one title of a megabyte) are cut, at a character boundary, to the longest
// common length that fits. Otherwise whole lines are kept as far as they fit; a first line
// longer than the room is cut at a character boundary.
std::string fitEntry(std::string_view entry, std::size_t room)
{
    if (entry.size() <= room)
        return std::string(entry);
    std::vector<std::string_view> lines;  // without their CR LF
    std::size_t longest = 0;
    for (std::string_view rest = entry; !rest.empty();) {
        const std::size_t end = rest.find("\r\n");
        lines.push_back(rest.substr(0, end));
        longest = std::max(longest, lines.back().size());
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    const auto cappedSize = [&](std::size_t cap) {
        std::size_t total = 0;
        for (std::string_view line : lines)
            total += std::min(line.size(), cap) + 2;
        return total;
    };
    std::size_t cap = longest;
    if (cappedSize(MIN_KEPT_LINE_BYTES) <= room) {
        std::size_t low = MIN_KEPT_LINE_BYTES, high = longest;  // cappedSize(low) fits
        while (low < high) {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (cappedSize(middle) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        cap = low;
    }
    std::string text;
    for (std::string_view line : lines) {
        text += cddb::utf8Prefix(line, cap);
        text += "\r\n";
    }
    if (text.size() <= room)
        return text;
    const std::size_t lineEnd = text.rfind("\r\n", room >= 2 ? room - 2 : 0);
    return lineEnd != std::string::npos && lineEnd + 2 <= room ? text.substr(0, lineEnd + 2)
                                                               : std::string(cddb::utf8Prefix(text, room));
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

CDDBResult CDDBLastResult()
{
    return lastResult;
}

void CDDBSetIdleHandler(std::function<void()> handler)
{
    state().idle = std::move(handler);
}

int CDDBQueryToc(const CDToc& toc, CDDBQueryRecord* record)
{
    setLastResult(CDDBOutcome::Failed, "no room for a match");
    if (!record)
        return 0;
    const int capacity = record->matches ? std::max(record->count, 0) : 0;
    record->count = 0;
    if (capacity == 0)
        return 0;
    BusyGuard busy;
    if (!busy) {
        setLastResult(CDDBOutcome::Failed, "another lookup is running");
        return 0;
    }
    const std::string command = cddbQueryCommand(toc);
    if (command.empty()) {
        setLastResult(CDDBOutcome::Failed, "no audio disc");
        return 0;
    }
    state().spent = {};  // a new lookup
    const Exchange exchange = sendCommand(command);
    state().lastMatches.clear();
    if (!exchange.answer) {
        setLastResult(CDDBOutcome::Failed, exchange.failure);
        return 0;
    }
    const cddb::QueryAnswer parsed = cddb::parseQueryAnswer(*exchange.answer);
    if (parsed.status == 202) {
        setLastResult(CDDBOutcome::NoMatch, "no match");
        return 0;
    }
    if (parsed.matches.empty()) {
        const bool listed = parsed.status == 200 || parsed.status == 210 || parsed.status == 211;
        setLastResult(CDDBOutcome::Failed, listed ? "unreadable answer" : serverErrorReason(*exchange.answer));
        return 0;
    }
    state().lastMatches = parsed.matches;
    const int stored = int(std::min<std::size_t>(std::size_t(capacity), state().lastMatches.size()));
    for (int i = 0; i < stored; ++i)
        cddb::fillMatchRecord(state().lastMatches[std::size_t(i)], &record->matches[i]);
    record->count = stored;
    setLastResult(CDDBOutcome::Answered);
    return stored;
}

int CDDBGetDiskInfo(const CDDBMatch* match, char* buffer, int size)
{
    setLastResult(CDDBOutcome::Failed, "no room for the entry");
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    std::string category;
    std::string discId;
    if (!match || !copyField(match->category, sizeof match->category, &category)
        || !copyField(match->discId, sizeof match->discId, &discId) || !cddb::isValidCategory(category)
        || !cddb::isValidDiscId(discId)) {
        setLastResult(CDDBOutcome::Failed, "no such match");
        return 0;
    }
    BusyGuard busy;
    if (!busy) {
        setLastResult(CDDBOutcome::Failed, "another lookup is running");
        return 0;
    }
    // A read of a match the last query gave belongs to that lookup and its time budget.
    if (!isLastMatch(category, discId))
        state().spent = {};
    const Exchange exchange = sendCommand("cddb read " + category + ' ' + discId);
    if (!exchange.answer) {
        setLastResult(CDDBOutcome::Failed, exchange.failure);
        return 0;
    }
    const std::optional<std::string> entry = cddb::parseReadAnswer(*exchange.answer);
    if (!entry) {
        if (cddb::answerStatus(*exchange.answer) == 401)
            setLastResult(CDDBOutcome::NoMatch, "no such entry");
        else
            setLastResult(CDDBOutcome::Failed, serverErrorReason(*exchange.answer));
        return 0;
    }
    state().lastEntry = *entry;
    state().lastEntryKey = category + ' ' + discId;
    const std::string text = fitEntry(*entry, std::size_t(size) - 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    setLastResult(CDDBOutcome::Answered);
    return 1;
}

bool CDDBWholeDiskInfo(const CDDBMatch& match, std::string* entry)
{
    if (!entry)
        return false;
    std::string category;
    std::string discId;
    entry->clear();
    if (!copyField(match.category, sizeof match.category, &category)
        || !copyField(match.discId, sizeof match.discId, &discId) || state().lastEntryKey != category + ' ' + discId)
        return false;
    *entry = state().lastEntry;
    return true;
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
