#include "ripper/DiscLookup.h"

#include "cdaudio/Cddb.h"

#include <cstring>
#include <vector>

namespace ripper {

namespace {

constexpr int entryBufferSize = 32000;

// The options of the lookup, from the settings. False when the server setting cannot name a
// server: the lookup then asks nobody rather than a server the user did not choose.
bool setCddbOptions(const RipperSettings& settings)
{
    const bool server = CDDBSetOption(CDDB_OPT_SERVER, settings.cddbServer.trimmed().toUtf8().constData(), 0) == 1;
    CDDBSetOption(CDDB_OPT_PATH, "/~cddb/cddb.cgi", 0);
    CDDBSetOption(CDDB_OPT_EMAIL, settings.cddbEmail.trimmed().toUtf8().constData(), 0);
    CDDBSetOption(CDDB_OPT_CLIENT, "program 1.0", 0);
    return server;
}

QString fieldText(const char* field, std::size_t size)
{
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

// The idle handler belongs to the lookup only while it runs, whichever way it ends.
class IdleScope {
public:
    explicit IdleScope(std::function<void()> idle) { CDDBSetIdleHandler(std::move(idle)); }
    ~IdleScope() { CDDBSetIdleHandler({}); }
    IdleScope(const IdleScope&) = delete;
    IdleScope& operator=(const IdleScope&) = delete;
};

} // namespace

DiscAnswer lookUpDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle)
{
    DiscAnswer answer;
    if (!setCddbOptions(settings))
        return answer;
    IdleScope scope(std::move(idle));
    CDDBMatch match{};
    CDDBQueryRecord record{1, &match};
    if (CDDBQueryToc(toc, &record) <= 0)
        return answer;
    std::vector<char> entry(entryBufferSize, '\0');
    if (CDDBGetDiskInfo(&match, entry.data(), entryBufferSize) != 1) {
        answer.outcome = DiscAnswer::Outcome::EntryFailed;
        return answer;
    }
    // The record holds the texts cut to its fields; the whole of them keeps long and
    // non-Latin titles intact.
    CDDBTexts texts;
    CDDBMatchTexts(match, &texts);
    answer.outcome = DiscAnswer::Outcome::Found;
    answer.album = QString::fromStdString(texts.title);
    answer.artist = QString::fromStdString(texts.artist);
    answer.genre = fieldText(match.category, sizeof match.category);
    answer.entryText = fieldText(entry.data(), entry.size());
    return answer;
}

} // namespace ripper
