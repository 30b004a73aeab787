// CDDB server answers are outside input: any bytes must parse into sane matches and entries,
// and a match must fit its fixed record.
#include "cdaudio/CddbAnswer.h"
#include "cdaudio/CddbText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Valid UTF-8 without control characters, apart from the CR LF that end entry lines.
bool isSane(std::string_view text, bool crLfLines)
{
    if (crLfLines) {
        std::string joined;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            if (end == std::string_view::npos)
                return false;  // every line ends in CR LF
            joined += text.substr(start, end - start);
            start = end + 2;
        }
        return isSane(joined, false);
    }
    return cddb::saneText(text) == text;
}

void checkRecordField(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    if (!end || !isSane(std::string_view(field, std::size_t(static_cast<const char*>(end) - field)), false))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);

    const cddb::QueryAnswer query = cddb::parseQueryAnswer(answer);
    for (const cddb::MatchLine& match : query.matches) {
        if (!cddb::isValidCategory(match.category) || !cddb::isValidDiscId(match.discId)
            || !isSane(match.artist, false) || !isSane(match.title, false))
            abort();
        CDDBMatch record;
        cddb::fillMatchRecord(match, &record);
        checkRecordField(record.category, sizeof record.category);
        checkRecordField(record.discId, sizeof record.discId);
        checkRecordField(record.artist, sizeof record.artist);
        checkRecordField(record.title, sizeof record.title);
    }

    if (const auto entry = cddb::parseReadAnswer(answer); entry && !isSane(*entry, true))
        abort();

    // The server's words in a failure reason: sane, short, and only after a status code.
    const std::string words = cddb::statusText(answer);
    if (!isSane(words, false) || words.size() > 80 || (cddb::answerStatus(answer) == 0 && !words.empty()))
        abort();

    // A table of contents read from a disc image is outside input as well.
    if (size >= sizeof(CDToc)) {
        CDToc toc;
        std::memcpy(&toc, data, sizeof toc);
        const std::string command = cddbQueryCommand(toc);
        char id[9];
        std::snprintf(id, sizeof id, "%08x", unsigned(cddbDiscId(toc)));
        if (!command.empty() && command.rfind("cddb query " + std::string(id) + ' ', 0) != 0)
            abort();
    }
    return 0;
}
