/*
 * Parses cue sheet text into its files and tracks, with index positions in frames (75 per second).
 * Parser.run strips a UTF-8 byte order mark, splits the text into lines and hands FILE, TRACK,
 * INDEX, PREGAP and POSTGAP to their handlers, ignoring every other command. The handlers share
 * one open track: TRACK closes the previous one, and FILE closes it unless that track's INDEX 00
 * stands before the new file. Each closed track must have its INDEX 01. The first failure stops
 * parsing and keeps its message and line; at the end the last track is closed and the sheet is
 * checked as a whole.
 */
#include "cdaudio/CueSheet.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace cdaudio {
namespace {

constexpr int MAX_TRACKS = 99;
constexpr std::int64_t MAX_MINUTES = 9999;  // far beyond any disc; keeps the arithmetic small

std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

std::string_view trim(std::string_view text)
{
    // Includes CR, so lines ending in CRLF lose their CR here.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits a line into words; a double-quoted word keeps its blanks. An unterminated quote runs
// to the end of the line.
std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? line.size() : end;
            // The word is the text between the quotes without them; `FILE "a b.wav" WAVE` gives
            // FILE, a b.wav and WAVE, and "" gives an empty word.
            out.emplace_back(line.substr(i + 1, stop - i - 1));
            i = stop == line.size() ? stop : stop + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            out.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

bool parseNumber(std::string_view text, int& value)
{
    // At most three characters, and from_chars must consume all of them, so "1a" and "0001" fail.
    if (text.empty() || text.size() > 3)
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

struct TrackMode {
    const char* name;
    bool audio;
    int sectorBytes;
};

// sectorBytes is what one sector takes up in the file; it is used later to turn frame positions
// into byte offsets. Only AUDIO tracks count as audio.
constexpr TrackMode TRACK_MODES[] = {
    {"AUDIO", true, 2352},       {"CDG", false, 2448},        {"MODE1/2048", false, 2048},
    {"MODE1/2352", false, 2352}, {"MODE2/2048", false, 2048}, {"MODE2/2324", false, 2324},
    {"MODE2/2336", false, 2336}, {"MODE2/2352", false, 2352}, {"CDI/2336", false, 2336},
    {"CDI/2352", false, 2352},
};

class Parser {
public:
    CueParseResult run(std::string_view text)
    {
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        int& lineNumber = lineNumber_;
        while (!text.empty()) {
            ++lineNumber;
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Empty lines are skipped before trimming, so a line of blanks reaches handleLine and
            // yields no words.
            if (!line.empty() && !handleLine(trim(line))) {
                // finishTrack may already have set errorLine to the TRACK line of a track that
                // lacks INDEX 01, and that line is kept.
                if (result_.errorLine == 0)
                    result_.errorLine = lineNumber;
                return std::move(result_);
            }
        }
        // An error from finishSheet leaves errorLine at 0, because it belongs to no single line.
        if (!finishTrack() || !finishSheet())
            return std::move(result_);
        result_.ok = true;
        return std::move(result_);
    }

private:
    bool fail(std::string message)
    {
        result_.error = std::move(message);
        return false;
    }

    bool handleLine(std::string_view line)
    {
        const std::vector<std::string> w = words(line);
        if (w.empty())
            return true;
        // Commands are matched regardless of case.
        const std::string command = upper(w[0]);
        if (command == "FILE")
            return handleFile(line, w);
        if (command == "TRACK")
            return handleTrack(w);
        if (command == "INDEX")
            return handleIndex(w);
        if (command == "PREGAP" || command == "POSTGAP")
            return handleGap(command == "PREGAP", w);
        return true;  // REM, TITLE, PERFORMER, FLAGS, ISRC, CATALOG, ... do not shape the disc
    }

    bool handleFile(std::string_view line, const std::vector<std::string>& w)
    {
        if (w.size() < 3)
            return fail("FILE needs a name and a type");
        // The type is always the last word; the name lies between FILE and the type.
        const std::string type = upper(w.back());
        CueFile file;
        if (type == "BINARY")
            file.type = CueFileType::Binary;
        else if (type == "MOTOROLA")
            file.type = CueFileType::Motorola;
        else if (type == "WAVE")
            file.type = CueFileType::Wave;
        else
            return fail("unsupported FILE type " + w.back());
        // A name without quotes may hold blanks: everything between FILE and the type.
        const std::string_view rest = trim(line.substr(4));
        if (!rest.empty() && rest.front() == '"')
            file.name = w[1];
        else
            file.name = std::string(trim(rest.substr(0, rest.size() - w.back().size())));
        if (file.name.empty())
            return fail("FILE without a name");
        // A track whose INDEX 00 stands in the file before stays open for its INDEX 01.
        const bool gapBeforeFile = open_ && result_.sheet.tracks.back().index00 >= 0
                                   && result_.sheet.tracks.back().index01 < 0;
        // Otherwise the open track is closed here and must already have its INDEX 01.
        if (!gapBeforeFile && !finishTrack())
            return false;
        result_.sheet.files.push_back(std::move(file));
        // Positions restart with each file, so the backwards check starts again at 0.
        lastPosition_ = 0;
        return true;
    }

    bool handleTrack(const std::vector<std::string>& w)
    {
        if (result_.sheet.files.empty())
            return fail("TRACK before any FILE");
        if (w.size() < 3)
            return fail("TRACK needs a number and a mode");
        int number = 0;
        if (!parseNumber(w[1], number) || number < 1 || number > MAX_TRACKS)
            return fail("bad track number " + w[1]);
        // The previous track is closed before the number check, so a missing INDEX 01 is reported
        // first.
        if (!finishTrack())
            return false;
        const std::vector<CueTrack>& tracks = result_.sheet.tracks;
        // Numbers must rise by exactly one; the first track may carry any number from 1 to 99.
        if (!tracks.empty() && number != tracks.back().number + 1)
            return fail("track numbers do not follow one another");
        const std::string mode = upper(w[2]);
        const auto found = std::find_if(std::begin(TRACK_MODES), std::end(TRACK_MODES),
                                        [&](const TrackMode& m) { return mode == m.name; });
        if (found == std::end(TRACK_MODES))
            return fail("unsupported track mode " + w[2]);
        CueTrack track;
        track.number = number;
        // A track belongs to the most recently declared FILE.
        track.file = int(result_.sheet.files.size()) - 1;
        track.audio = found->audio;
        track.sectorBytes = found->sectorBytes;
        result_.sheet.tracks.push_back(track);
        open_ = true;
        trackLine_ = lineNumber_;
        return true;
    }

    bool handleIndex(const std::vector<std::string>& w)
    {
        if (!open_)
            return fail("INDEX outside a track");
        if (w.size() < 3)
            return fail("INDEX needs a number and a time");
        int number = 0;
        if (!parseNumber(w[1], number) || number > 99)
            return fail("bad index number " + w[1]);
        const std::int64_t position = parseCueTime(w[2]);
        if (position < 0)
            return fail("bad time " + w[2]);
        CueTrack& track = result_.sheet.tracks.back();
        // lastPosition_ is reset only by FILE, so positions may not fall across tracks in the same
        // file either; equal positions are allowed.
        if (position < lastPosition_)
            return fail("INDEX runs backwards");
        lastPosition_ = position;
        if (number == 0) {
            // INDEX 00 is accepted only once and only before INDEX 01.
            if (track.index01 >= 0 || track.index00 >= 0)
                return fail("INDEX 00 out of order");
            track.index00 = position;
        } else if (number == 1) {
            if (track.index01 >= 0)
                return fail("INDEX 01 given twice");
            track.index01 = position;
            const int file = int(result_.sheet.files.size()) - 1;
            // The track began in an earlier file: with INDEX 00 in file 0, then FILE b and INDEX
            // 01, the track moves to file 1 and pregapFile becomes 0.
            if (file != track.file) {
                track.pregapFile = track.file;
                track.file = file;
            }
        } else if (track.index01 < 0) {
            return fail("INDEX before INDEX 01");
        }
        return true;
    }

    bool handleGap(bool pregap, const std::vector<std::string>& w)
    {
        if (!open_)
            return fail("gap outside a track");
        if (w.size() < 2)
            return fail("gap needs a time");
        const std::int64_t length = parseCueTime(w[1]);
        if (length < 0)
            return fail("bad time " + w[1]);
        (pregap ? result_.sheet.tracks.back().pregap : result_.sheet.tracks.back().postgap) = length;
        return true;
    }

    // Closes the open track: it must have its INDEX 01.
    bool finishTrack()
    {
        if (!open_)
            return true;
        open_ = false;
        if (result_.sheet.tracks.back().index01 < 0) {
            // The error points to the TRACK command, not to the line that caused the close.
            result_.errorLine = trackLine_;
            return fail("track " + std::to_string(result_.sheet.tracks.back().number)
                        + " has no INDEX 01");
        }
        return true;
    }

    bool finishSheet()
    {
        if (result_.sheet.tracks.empty())
            return fail("no track");
        // A FILE with no track of its own has no place on the disc.
        std::vector<bool> used(result_.sheet.files.size(), false);
        for (const CueTrack& track : result_.sheet.tracks) {
            // A file that holds only a track's INDEX 00 still counts as used.
            used[std::size_t(track.file)] = true;
            if (track.pregapFile >= 0)
                used[std::size_t(track.pregapFile)] = true;
        }
        if (std::find(used.begin(), used.end(), false) != used.end())
            return fail("FILE without a track");
        return true;
    }

    CueParseResult result_;
    // True from a TRACK command until that track is closed.
    bool open_ = false;
    int lineNumber_ = 0;  // of the line being read
    int trackLine_ = 0;   // of the open track's TRACK command
    std::int64_t lastPosition_ = 0;  // positions run forward within one file
};

}  // namespace

std::int64_t parseCueTime(std::string_view text)
{
    std::int64_t parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ':') {
            // An empty part, such as "1::2", or a fourth part fails.
            if (digits == 0 || ++part > 2)
                return -1;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 4)
                return -1;
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return -1;
        }
    }
    // Exactly three parts are needed, the last not empty, with seconds below 60 and frames below
    // 75. For example "01:02:03" gives (1*60+2)*75+3 = 4653.
    if (part != 2 || digits == 0 || parts[0] > MAX_MINUTES || parts[1] >= 60 || parts[2] >= 75)
        return -1;
    return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

CueParseResult parseCueSheet(std::string_view text)
{
    // A fresh Parser for each call, so no state carries over between sheets.
    return Parser().run(text);
}

}  // namespace cdaudio
