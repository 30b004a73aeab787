// CD-TEXT records and the TITLE/PERFORMER lines of cue sheets.
#include "cdaudio/CdText.h"

#include "cdaudio/CddbText.h"

#include <algorithm>
#include <cctype>

namespace cdaudio {

namespace {

// TRACK lines numbered outside 1 to 99 name no track.
constexpr int MAX_TRACK_NUMBER = 99;

}  // namespace

// Decoded (UTF-8, else Latin-1) and cleaned first, then trimmed of spaces only, then cut to
// CD_TEXT_MAX_BYTES, so the cut applies to the trimmed text.
std::string cdTextValue(std::string_view raw)
{
    std::string text = cddb::saneText(cddb::utf8OrLatin1(raw));
    const auto notBlank = [](unsigned char c) { return c != ' '; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    return std::string(cddb::utf8Prefix(text, CD_TEXT_MAX_BYTES));
}

namespace {

// Spaces and tabs only; line ends never reach here, since cueSheetText splits lines first.
std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// The command word of a sheet line, upper case, and the rest after it.
std::string commandWord(std::string_view& line)
{
    line = skipBlanks(line);
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    std::string word(line.substr(0, end));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    line = skipBlanks(line.substr(end));
    return word;
}

// A quoted value up to its closing quote (or the line's end), else the first word.
std::string_view value(std::string_view rest)
{
    // A quote that never closes runs to the line's end: `"A title` gives `A title`.
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        return rest.substr(0, rest.find('"'));
    }
    // Unquoted, only the first word counts: `Word more` gives `Word`.
    return rest.substr(0, rest.find_first_of(" \t"));
}

// Finds or appends, so a track's TITLE and PERFORMER lines fill one entry in either order; it
// never returns null.
CdTextTrack* trackEntry(CdText& text, int number)
{
    for (CdTextTrack& track : text.tracks)
        if (track.number == number)
            return &track;
    text.tracks.push_back({number, {}, {}});
    return &text.tracks.back();
}

const CdTextTrack* findTrack(const CdText& text, int number)
{
    for (const CdTextTrack& track : text.tracks)
        if (track.number == number)
            return &track;
    return nullptr;
}

}  // namespace

bool CdText::empty() const
{
    return title.empty() && performer.empty()
           && std::all_of(tracks.begin(), tracks.end(),
                          [](const CdTextTrack& t) { return t.title.empty() && t.performer.empty(); });
}

std::string CdText::trackTitle(int number) const
{
    const CdTextTrack* track = findTrack(*this, number);
    return track ? track->title : std::string();
}

std::string CdText::trackPerformer(int number) const
{
    const CdTextTrack* track = findTrack(*this, number);
    // A track without a performer of its own, or without any entry, gets the album's.
    return track && !track->performer.empty() ? track->performer : performer;
}

CdText cueSheetText(std::string_view sheet)
{
    CdText text;
    int track = 0;  // 0 before the first TRACK line
    while (!sheet.empty()) {
        // With CR LF endings the line stops at the CR; the LF then yields an empty line whose
        // empty command matches nothing.
        const std::size_t end = sheet.find_first_of("\r\n");
        std::string_view line = sheet.substr(0, end);
        sheet.remove_prefix(end == std::string_view::npos ? sheet.size() : end + 1);
        const std::string command = commandWord(line);
        if (command == "TRACK") {
            int number = 0;
            std::size_t i = 0;
            // Reads up to three leading digits: "05 AUDIO" gives 5, "100" is out of range and "AB"
            // has no digits, both giving -1.
            for (; i < line.size() && i < 3 && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
                number = number * 10 + (line[i] - '0');
            track = i > 0 && number >= 1 && number <= MAX_TRACK_NUMBER ? number : -1;
        } else if (command == "TITLE" || command == "PERFORMER") {
            // After a bad TRACK line, titles and performers are ignored until the next good one.
            if (track < 0)
                continue;  // a track the sheet numbers wrongly names nothing
            std::string field = cdTextValue(value(line));
            if (track == 0)
                (command == "TITLE" ? text.title : text.performer) = std::move(field);
            else if (CdTextTrack* entry = trackEntry(text, track))
                (command == "TITLE" ? entry->title : entry->performer) = std::move(field);
        }
    }
    return text;
}

}  // namespace cdaudio
