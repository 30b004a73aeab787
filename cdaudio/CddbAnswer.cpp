/*
 * Turns the raw text of a CDDB server's answer into a status code, the server's status words, a
 * list of matches or a disc entry, and packs a match into a fixed CDDBMatch record. Every parser
 * first reads the status code with answerStatus and then splits the answer with answerLines.
 * Multi-line answers are read from the second line up to a lone "." line or the end of the text.
 * The helpers keep no state, so the calls can come in any order.
 */
#include "cdaudio/CddbAnswer.h"

#include "cdaudio/CddbText.h"

#include <algorithm>
#include <cstring>

namespace cddb {

namespace {

// Splits an answer into lines at LF, dropping the CR of CR LF endings.
std::vector<std::string_view> answerLines(std::string_view answer)
{
    std::vector<std::string_view> lines;
    // An empty answer gives no lines, and a final LF adds no empty line: "a\r\nb\n" gives "a" and
    // "b", while "a\n\nb" gives "a", "" and "b".
    while (!answer.empty()) {
        const std::size_t end = answer.find('\n');
        std::string_view line = answer.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        answer.remove_prefix(end + 1);
    }
    return lines;
}

bool isTerminator(std::string_view line)
{
    return line == ".";
}

// Skips leading blanks and returns the next blank-free word. rest is left at the blank after that
// word, or empty, so the caller can still see the separator.
std::string_view nextField(std::string_view* rest)
{
    std::string_view& s = *rest;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // find returns npos when no blank follows, and min turns that into the whole remainder.
    const std::size_t end = std::min(s.find(' '), s.size());
    const std::string_view field = s.substr(0, end);
    s.remove_prefix(end);
    return field;
}

// Strips only ASCII blanks from both ends; empty or all-blank text gives an empty string.
std::string trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// "category discid artist / title"; an entry title without " / " names artist and disc alike.
std::optional<MatchLine> parseMatchLine(std::string_view line, bool exact)
{
    std::string_view rest = line;
    const std::string_view category = nextField(&rest);
    const std::string_view discId = nextField(&rest);
    // An empty rest means the line ends right after the disc id, with no title to read.
    if (!isValidCategory(category) || !isValidDiscId(discId) || rest.empty())
        return std::nullopt;
    // nextField leaves rest starting at that blank, so dropping one byte never loses title text;
    // any further blanks are trimmed below.
    rest.remove_prefix(1);  // the blank before the disc title
    MatchLine match;
    match.category = std::string(category);
    match.discId = std::string(discId);
    // Lower-cases the hex letters, so every stored id is lower-case whatever case the server sent.
    std::transform(match.discId.begin(), match.discId.end(), match.discId.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c; });
    const std::string discTitle = saneText(rest);
    // Only the first " / " splits: "Rock Band / Best Of / Live" gives the artist "Rock Band" and
    // the title "Best Of / Live".
    const std::size_t separator = discTitle.find(" / ");
    if (separator == std::string::npos) {
        match.artist = match.title = trimmed(discTitle);
    } else {
        match.artist = trimmed(discTitle.substr(0, separator));
        match.title = trimmed(discTitle.substr(separator + 3));
    }
    match.exact = exact;
    return match;
}

// fieldSize must be at least 1. The text is cut at a UTF-8 character boundary to fieldSize - 1
// bytes, so the NUL always fits.
void copyText(std::string_view text, char* field, std::size_t fieldSize)
{
    const std::string_view fitting = utf8Prefix(text, fieldSize - 1);
    std::memcpy(field, fitting.data(), fitting.size());
    field[fitting.size()] = '\0';
}

} // namespace

int answerStatus(std::string_view answer)
{
    if (answer.size() < 3)
        return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (answer[i] < '0' || answer[i] > '9')
            return 0;
    // A fourth byte other than a blank, CR or LF rejects longer numbers such as "2001"; a bare
    // "200" still counts.
    if (answer.size() > 3 && answer[3] != ' ' && answer[3] != '\r' && answer[3] != '\n')
        return 0;
    // For example, "211 close matches" gives 2*100 + 1*10 + 1 = 211.
    return (answer[0] - '0') * 100 + (answer[1] - '0') * 10 + (answer[2] - '0');
}

std::string statusText(std::string_view answer)
{
    constexpr std::size_t maxBytes = 80;
    if (answerStatus(answer) == 0)
        return {};
    const std::string_view firstLine = answer.substr(0, answer.find_first_of("\r\n"));
    // At most four times the limit is read before sanitising, which bounds the work on a huge
    // first line. The second trim drops a blank that the 80-byte cut may leave at the end.
    const std::string text = trimmed(saneText(firstLine.substr(3, 4 * maxBytes)));
    return trimmed(std::string(utf8Prefix(text, maxBytes)));
}

bool isHelloRefusal(int status)
{
    // 431: handshake not successful; 409: no (accepted) handshake.
    return status == 431 || status == 409;
}

QueryAnswer parseQueryAnswer(std::string_view answer)
{
    QueryAnswer result;
    result.status = answerStatus(answer);
    const std::vector<std::string_view> lines = answerLines(answer);
    if (result.status == 200) {
        // For 200 the match is on the status line itself, after the three digits. lines is never
        // empty here, because a nonzero status needs at least three bytes.
        if (auto match = parseMatchLine(lines.front().substr(3), true))
            result.matches.push_back(std::move(*match));
    } else if (result.status == 210 || result.status == 211) {
        // List answers start on the second line. 210 marks its matches exact and 211 marks them
        // close. A line that fails to parse is skipped and does not end the list.
        for (std::size_t i = 1; i < lines.size() && !isTerminator(lines[i]); ++i)
            if (auto match = parseMatchLine(lines[i], result.status == 210))
                result.matches.push_back(std::move(*match));
    }
    return result;
}

std::optional<std::string> parseReadAnswer(std::string_view answer)
{
    if (answerStatus(answer) != 210)
        return std::nullopt;
    const std::vector<std::string_view> lines = answerLines(answer);
    std::string entry;
    // Each line up to the terminator, or up to the end of the answer, is sanitised and ended with
    // CR LF, so an answer with LF-only line ends comes out with CR LF too. A 210 answer with no
    // body gives an empty entry.
    for (std::size_t i = 1; i < lines.size() && !isTerminator(lines[i]); ++i) {
        entry += saneText(lines[i]);
        entry += "\r\n";
    }
    return entry;
}

bool isValidCategory(std::string_view category)
{
    // The size limit leaves room for the NUL of the record's category field, so copyText never
    // cuts a category that passes this check.
    if (category.empty() || category.size() >= sizeof(CDDBMatch::category))
        return false;
    return std::all_of(category.begin(), category.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool isValidDiscId(std::string_view discId)
{
    // Both letter cases are accepted here; parseMatchLine lower-cases the id afterwards.
    return discId.size() == 8 && std::all_of(discId.begin(), discId.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

void fillMatchRecord(const MatchLine& match, CDDBMatch* record)
{
    // Zeroing first leaves every unused byte of the record NUL, including the tail of each field.
    std::memset(record, 0, sizeof *record);
    copyText(match.category, record->category, sizeof record->category);
    copyText(match.discId, record->discId, sizeof record->discId);
    record->exact = match.exact ? 1 : 0;
    copyText(match.artist, record->artist, sizeof record->artist);
    copyText(match.title, record->title, sizeof record->title);
}

} // namespace cddb
