#pragma once

// The CDDB calls of the CD layer: a disc query and an entry read against a CDDB server over
// HTTP (protocol level 6, texts in UTF-8), carried by libcurl.
//
// The answers are outside input. Every lookup (a query and the reads of its matches) is bounded
// in time (15 s by default, for the time spent waiting on the server over all its requests)
// and in size (1 MiB per answer); answers that are not valid UTF-8 are read as Latin-1; only
// the configured server is contacted (no proxy, no redirect to another host, http and https
// only); texts come out as valid UTF-8 without control characters.
//
// The calls are meant for one thread at a time (the thread that runs the lookup). While a
// lookup waits for the network it runs the idle handler, so a window can handle its pending
// messages; a lookup started from inside that handler fails at once instead of nesting.
//
// Each query and read leaves its outcome for CDDBLastResult(): a server that knows no such
// disc is told apart from a server that could not be asked, with a reason fit for a user.
//
//   CDDBQueryRecord record{int(matches.size()), matches.data()};
//   if (CDDBQueryToc(toc, &record) == 0 && CDDBLastResult().outcome == CDDBOutcome::Failed)
//       report("Could not reach the CDDB server: " + CDDBLastResult().reason);

#include "cdaudio/CdAudio.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#pragma pack(push, 1)

// One match of a disc query. The texts are NUL-terminated byte strings; artist and title hold
// the UTF-8 text cut at a character boundary when it does not fit (CDDBMatchTexts() gives the
// whole of them).
struct CDDBMatch {
    char category[12];    // the CDDB genre category, such as rock or misc
    char discId[9];       // eight lower-case hexadecimal digits
    std::uint8_t align1[3];
    std::int32_t exact;   // 1 for an exact match
    char artist[81];
    char title[81];
    std::uint8_t align2[2];
};
static_assert(sizeof(CDDBMatch) == 192);

// The query record: `count` holds the capacity of `matches` before the call and the number of
// matches stored after it.
struct CDDBQueryRecord {
    std::int32_t count;
    CDDBMatch* matches;
};

#pragma pack(pop)

// Options of CDDBSetOption.
constexpr int CDDB_OPT_SERVER = 0;      // text: host or host:port, optionally with http:// or https://
constexpr int CDDB_OPT_CLIENT = 3;      // text: client name and version, such as "program 1.0"
constexpr int CDDB_OPT_EMAIL = 4;       // text: the user's address sent in the hello; may be empty
constexpr int CDDB_OPT_PATH = 6;        // text: path of the server's CDDB program, "/~cddb/cddb.cgi"
constexpr int CDDB_OPT_TIMEOUT_MS = 100;  // value: time allowed for one call, in milliseconds

// The client name sent instead when the server refuses the configured one.
constexpr const char* CDDB_OWN_CLIENT = "OrvaneCDRipper 1.0";

constexpr std::chrono::milliseconds CDDB_DEFAULT_TIMEOUT{15000};
constexpr std::size_t CDDB_MAX_ANSWER_BYTES = 1024 * 1024;

// Sets an option; `text` for the text options, `value` for the numeric ones. Returns 1 when
// the option is known and its value usable, else 0 (the option keeps its previous value).
int CDDBSetOption(int option, const char* text, int value);

// Reads the TOC of the disc in the drive and asks the server for it. Fills up to
// record->count matches (the first of a list of matches first) and sets record->count to the
// number stored; 0 when there is no match, the server failed or did not answer in time
// (CDDBLastResult() tells which). Returns record->count.
int CDDBQuery(HCDROM handle, CDDBQueryRecord* record);

// The same for a TOC already read.
int CDDBQueryToc(const CDToc& toc, CDDBQueryRecord* record);

// Reads the disc entry of a match: the xmcd text, lines ending in CR LF, NUL-terminated in
// `buffer` of `size` bytes. An entry too long for the buffer keeps all its lines when it can,
// by cutting its longest lines (a title of a megabyte) to what fits, never below 300 bytes a
// line; otherwise it is cut after the last whole line that fits. A read of a match of the last
// query shares that query's time budget. Returns 1 on success, 0 otherwise (the buffer then
// holds an empty text).
int CDDBGetDiskInfo(const CDDBMatch* match, char* buffer, int size);

// The whole entry of the last successful read, if it was of `match` (same category and disc
// id): every line uncut, for callers that shorten texts themselves (a title to the file-name
// limit). False and empty otherwise.
bool CDDBWholeDiskInfo(const CDDBMatch& match, std::string* entry);

// The whole artist and title of a match of the last query (UTF-8); false when the match is
// not one of them, in which case the texts of the record are given.
struct CDDBTexts {
    std::string artist;
    std::string title;
};
bool CDDBMatchTexts(const CDDBMatch& match, CDDBTexts* texts);

// What the last query or read of the calling thread came to.
enum class CDDBOutcome {
    Answered,  // the matches or the entry were stored
    NoMatch,   // the server knows no such disc (a query) or no such entry (a read)
    Failed,    // no usable answer: no server named, no connection, no answer in time, an HTTP
               // error, a CDDB error code, an answer that cannot be read; or nothing was asked
               // (no room for a match, no disc, a lookup already running)
};
struct CDDBResult {
    CDDBOutcome outcome = CDDBOutcome::Failed;
    // Empty when answered; else short and fit for a user: "no match", "connection refused",
    // "no answer within 15 seconds", "HTTP 500", "server error 403 Database entry is corrupt".
    std::string reason;
};
CDDBResult CDDBLastResult();

// Run while a lookup waits for the network (an empty function for none).
void CDDBSetIdleHandler(std::function<void()> handler);

// The standard CDDB disc id of a TOC (track offsets counted with the 150-frame lead-in), and
// the query command for it: "cddb query <id> <tracks> <offsets...> <seconds>". Both are empty
// / 0 for a TOC that does not describe a disc (no tracks, addresses not increasing).
std::uint32_t cddbDiscId(const CDToc& toc);
std::string cddbQueryCommand(const CDToc& toc);
