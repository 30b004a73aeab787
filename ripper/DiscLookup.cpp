/*
 * Runs the CDDB query and entry read for a disc through the CD layer's CDDB calls and turns their
 * results into DiscMatches and DiscAnswer. Both calls first apply the settings to the layer's
 * options and refuse to go on when no server is accepted. While a call runs, the idle handler is
 * installed and then removed by IdleScope. lookUpDisc chains the query to a read of the first
 * match, and answerWithoutMatch maps a failed query onto the answer's outcomes.
 */
#include "ripper/DiscLookup.h"

#include <cstring>
#include <vector>

namespace ripper {

namespace {

// The entry is read into a zero-filled buffer of this size; fieldText stops at its first NUL or at
// its end.
constexpr int entryBufferSize = 32000;

// The options of the lookup, from the settings. False when the server setting cannot name a
// server: the lookup then asks nobody rather than a server the user did not choose.
bool setCddbOptions(const RipperSettings& settings)
{
    // Only the server option's result is checked; the path, e-mail and client options are set
    // without looking at theirs.
    const bool server = CDDBSetOption(CDDB_OPT_SERVER, settings.cddbServer.trimmed().toUtf8().constData(), 0) == 1;
    CDDBSetOption(CDDB_OPT_PATH, "/~cddb/cddb.cgi", 0);
    CDDBSetOption(CDDB_OPT_EMAIL, settings.cddbEmail.trimmed().toUtf8().constData(), 0);
    CDDBSetOption(CDDB_OPT_CLIENT, "program 1.0", 0);
    return server;
}

const QString noServerReason = QStringLiteral("the server setting names no server");

QString fieldText(const char* field, std::size_t size)
{
    // Reads up to the first NUL, or the whole field when it has none.
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

QString lastReason()
{
    return QString::fromStdString(CDDBLastResult().reason);
}

// The idle handler belongs to the lookup only while it runs, whichever way it ends.
class IdleScope {
public:
    // The destructor clears the handler even when the idle callback's exception unwinds the call.
    explicit IdleScope(std::function<void()> idle) { CDDBSetIdleHandler(std::move(idle)); }
    ~IdleScope() { CDDBSetIdleHandler({}); }
    IdleScope(const IdleScope&) = delete;
    IdleScope& operator=(const IdleScope&) = delete;
};

} // namespace

DiscMatches queryDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle)
{
    DiscMatches found;
    // Without an accepted server, found keeps its default outcome, Unreachable, with the fixed
    // reason.
    if (!setCddbOptions(settings)) {
        found.reason = noServerReason;
        return found;
    }
    IdleScope scope(std::move(idle));
    // The layer fills at most maxDiscMatches preallocated records and reports how many in
    // query.count.
    std::vector<CDDBMatch> records(maxDiscMatches);
    CDDBQueryRecord query{maxDiscMatches, records.data()};
    // A failed query is NoRecord only when the layer says NoMatch; every other failure, including
    // a timeout or an HTTP error, is Unreachable.
    if (CDDBQueryToc(toc, &query) <= 0) {
        const bool noMatch = CDDBLastResult().outcome == CDDBOutcome::NoMatch;
        found.outcome = noMatch ? DiscMatches::Outcome::NoRecord : DiscMatches::Outcome::Unreachable;
        found.reason = lastReason();
        return found;
    }
    found.outcome = DiscMatches::Outcome::Found;
    for (int i = 0; i < query.count; ++i) {
        DiscMatch match;
        match.record = records[std::size_t(i)];
        // The record holds the texts cut to its fields; the whole of them keeps long and
        // non-Latin titles intact.
        CDDBTexts texts;
        CDDBMatchTexts(match.record, &texts);
        match.artist = QString::fromStdString(texts.artist);
        match.title = QString::fromStdString(texts.title);
        // The category and disc id are fixed-size fields, read with their sizes.
        match.category = fieldText(match.record.category, sizeof match.record.category);
        match.discId = fieldText(match.record.discId, sizeof match.record.discId);
        found.matches.push_back(std::move(match));
    }
    return found;
}

DiscAnswer readDiscEntry(const DiscMatch& match, const RipperSettings& settings, std::function<void()> idle)
{
    // A ready answer is returned before any option is set or any server is asked.
    if (match.ready)
        return *match.ready;
    DiscAnswer answer;
    // Every early return below carries EntryFailed with the layer's reason or the no-server
    // reason.
    answer.outcome = DiscAnswer::Outcome::EntryFailed;
    if (!setCddbOptions(settings)) {
        answer.reason = noServerReason;
        return answer;
    }
    IdleScope scope(std::move(idle));
    std::vector<char> entry(entryBufferSize, '\0');
    if (CDDBGetDiskInfo(&match.record, entry.data(), entryBufferSize) != 1) {
        answer.reason = lastReason();
        return answer;
    }
    answer.outcome = DiscAnswer::Outcome::Found;
    answer.album = match.title;
    answer.artist = match.artist;
    // The genre is the match's CDDB category.
    answer.genre = match.category;
    answer.entryText = fieldText(entry.data(), entry.size());
    return answer;
}

DiscAnswer answerWithoutMatch(const DiscMatches& found)
{
    DiscAnswer answer;
    // Any outcome other than NoRecord becomes Unreachable, including Found with an empty match
    // list.
    answer.outcome = found.outcome == DiscMatches::Outcome::NoRecord ? DiscAnswer::Outcome::NoRecord
                                                                     : DiscAnswer::Outcome::Unreachable;
    answer.reason = found.reason;
    return answer;
}

DiscAnswer lookUpDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle)
{
    // `idle` is copied for the query and then moved into the read, so both steps run with the same
    // handler.
    const DiscMatches found = queryDisc(toc, settings, idle);
    if (found.outcome == DiscMatches::Outcome::Found && !found.matches.empty())
        return readDiscEntry(found.matches.front(), settings, std::move(idle));
    return answerWithoutMatch(found);
}

} // namespace ripper
