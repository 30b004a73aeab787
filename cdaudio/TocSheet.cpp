/*
 * Turns the text of a cdrdao table into a TocSheet in two passes. Lexer splits the text into
 * tokens (words, quoted strings, numbers, mm:ss:ff times, #byte offsets and braces), each tagged
 * with its line, and drops blanks, commas and // comments. Parser then reads one statement after
 * another and keeps track_ on the last TocTrack pushed, so the statements after a TRACK add pieces
 * or a start to that track. Each new TRACK, and the end of input, first checks that the current
 * track got at least one piece. The first failure stops the parse, and its message and line go
 * back in TocParseResult with ok left false.
 */
#include "cdaudio/TocSheet.h"

#include <algorithm>
#include <charconv>

namespace cdaudio {
namespace {

// TRACK refuses a hundredth track.
constexpr int MAX_TRACKS = 99;
// Audio lengths given as bare numbers count samples, and 588 of them make one frame.
constexpr std::int64_t SAMPLES_PER_FRAME = 588;
// A single piece longer than this is refused, which bounds the sums later built from piece
// lengths.
constexpr std::int64_t MAX_FRAMES = std::int64_t(1) << 30;
// Bounds the nesting that skipBlock follows through CD-TEXT.
constexpr int MAX_BLOCK_DEPTH = 64;

enum class Kind { Word, String, Number, Time, Offset, Open, Close };

// value is filled only for the kinds that carry one; line is the line the token is on, used for
// error lines.
struct Token {
    Kind kind;
    std::string text;
    std::int64_t value = 0;  // Number: the number; Time: frames; Offset: bytes
    int line = 0;
};

struct DataMode {
    const char* name;
    int sectorBytes;
};

// Maps each data track mode to the bytes its sectors take in a DATAFILE. These bytes are the unit
// of data lengths and of the frame count in openTocImage.
constexpr DataMode DATA_MODES[] = {
    {"MODE0", 2336},       {"MODE1", 2048},       {"MODE1_RAW", 2352},       {"MODE2", 2336},
    {"MODE2_FORM1", 2048}, {"MODE2_FORM2", 2324}, {"MODE2_FORM_MIX", 2332}, {"MODE2_RAW", 2352},
};

// Accepts exactly three colon-separated parts of one to four digits each, with seconds under 60
// and frames under 75: "01:02:03" gives (1*60+2)*75+3 = 4653 frames. Empty parts ("1::3"), a
// fourth part, signs and spaces are refused.
bool parseTime(std::string_view text, std::int64_t& frames)
{
    std::int64_t parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ':') {
            if (digits == 0 || ++part > 2)
                return false;
            digits = 0;
        } else if (c >= '0' && c <= '9' && ++digits <= 4) {
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return false;
        }
    }
    if (part != 2 || digits == 0 || parts[1] >= 60 || parts[2] >= 75)
        return false;
    frames = (parts[0] * 60 + parts[1]) * 75 + parts[2];
    return true;
}

// The whole token must be a decimal number, and a negative one is refused. At most 15 characters
// keeps it under 10^15, so the byte products made from it (samples times 4) stay far inside 64
// bits.
bool parseInteger(std::string_view text, std::int64_t& value)
{
    if (text.empty() || text.size() > 15)
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

// Scans the text once, left to right: pos_ is the next character, and line_ counts from 1, going
// up at each newline skipped.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    bool run(std::vector<Token>& tokens, std::string& error, int& errorLine)
    {
        // Each pass starts at a character that is neither blank nor inside a comment, so the word
        // branch below always takes at least one character.
        while (skipBlanks()) {
            const char c = text_[pos_];
            if (c == '{' || c == '}') {
                tokens.push_back({c == '{' ? Kind::Open : Kind::Close, std::string(1, c), 0, line_});
                ++pos_;
            } else if (c == '"') {
                Token token{Kind::String, {}, 0, line_};
                if (!readString(token.text)) {
                    error = "unterminated string";
                    errorLine = token.line;
                    return false;
                }
                tokens.push_back(std::move(token));
            } else {
                const std::size_t start = pos_;
                // A word ends at a blank, a brace, a quote or the start of a // comment, so
                // "12:00:00{" gives a Time and then an Open.
                while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != '{'
                       && text_[pos_] != '}' && text_[pos_] != '"' && !comment())
                    ++pos_;
                classify(text_.substr(start, pos_ - start), tokens);
            }
        }
        return true;
    }

private:
    // Commas count as blanks, so "1, 2" gives two numbers.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }
    bool comment() const { return text_.compare(pos_, 2, "//") == 0; }

    // Skips blanks and comments; false at the end of the text.
    bool skipBlanks()
    {
        while (pos_ < text_.size()) {
            if (text_[pos_] == '\n') {
                ++line_;
                ++pos_;
            } else if (isBlank(text_[pos_])) {
                ++pos_;
            } else if (comment()) {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else {
                return true;
            }
        }
        return false;
    }

    // Called on the opening quote. A backslash drops itself and keeps the next character
    // literally, so "a\"b" reads a"b. A newline, or the end of the text, before the closing quote
    // is a failure.
    bool readString(std::string& out)
    {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\n')
                return false;
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size())
                ++pos_;
            out += text_[pos_++];
        }
        if (pos_ >= text_.size())
            return false;
        ++pos_;
        return true;
    }

    // A value that does not parse stays a word: inside CD-TEXT blocks anything goes, and
    // where a value is due the parser names it as malformed.
    void classify(std::string_view word, std::vector<Token>& tokens) const
    {
        Token token{Kind::Word, std::string(word), 0, line_};
        // Order matters here: a leading '#' makes the word an offset candidate even if a colon
        // follows, and only after that does a colon mean a time.
        if (word.front() == '#') {
            if (parseInteger(word.substr(1), token.value))
                token.kind = Kind::Offset;
        } else if (word.find(':') != std::string_view::npos) {
            if (parseTime(word, token.value))
                token.kind = Kind::Time;
        } else if (parseInteger(word, token.value)) {
            token.kind = Kind::Number;
        }
        tokens.push_back(std::move(token));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Walks tokens_ with pos_ as the next token. result_ gathers the sheet and, on failure, the
// message.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    TocParseResult run()
    {
        while (pos_ < tokens_.size()) {
            if (!statement()) {
                // The error line is that of the token where parsing stopped, or that of the last
                // token when the failure came at the end of input.
                result_.errorLine = pos_ < tokens_.size() ? tokens_[pos_].line : lastLine();
                return std::move(result_);
            }
        }
        // No later TRACK checks the last track, so it is checked here. A failure at this point
        // leaves errorLine at 0.
        if (!finishTrack())
            return std::move(result_);
        if (result_.sheet.tracks.empty()) {
            result_.error = "no track";
            return std::move(result_);
        }
        result_.ok = true;
        return std::move(result_);
    }

private:
    int lastLine() const { return tokens_.empty() ? 0 : tokens_.back().line; }

    bool fail(std::string message)
    {
        result_.error = std::move(message);
        return false;
    }

    // A value was due: a word that looks like one is named as malformed.
    bool malformedOr(const std::string& message)
    {
        // A word that starts with '#' or a digit was meant as a value that did not parse, for
        // example "12:61:00", whose seconds are 61.
        const Token* t = peek(Kind::Word);
        if (t && !t->text.empty() && (t->text.front() == '#' || (t->text.front() >= '0' && t->text.front() <= '9')))
            return fail("malformed value " + t->text);
        return fail(message);
    }

    const Token* peek(Kind kind) const
    {
        return pos_ < tokens_.size() && tokens_[pos_].kind == kind ? &tokens_[pos_] : nullptr;
    }

    bool peekWord(const char* word) const
    {
        const Token* t = peek(Kind::Word);
        return t && t->text == word;
    }

    // Consumes the next token only when it has the wanted kind. The returned pointer stays valid
    // because tokens_ never changes after construction.
    const Token* take(Kind kind)
    {
        const Token* t = peek(kind);
        if (t)
            ++pos_;
        return t;
    }

    // A length: "mm:ss:ff", or a bare number of `unit`s (samples for audio, bytes for data).
    bool length(std::int64_t unitsPerFrame, bool wholeFrames, std::int64_t& frames)
    {
        // A time is already in frames and needs no rounding.
        if (const Token* t = take(Kind::Time)) {
            frames = t->value;
            return true;
        }
        const Token* t = take(Kind::Number);
        if (!t)
            return malformedOr("a length is missing");
        // For audio lengths in samples, 1176 passes as 2 frames and 600 fails.
        if (wholeFrames && t->value % unitsPerFrame != 0)
            return fail("length " + t->text + " is not a whole number of frames");
        // Otherwise the length rounds up: 5000 bytes of 2048-byte sectors gives 3 frames.
        frames = (t->value + unitsPerFrame - 1) / unitsPerFrame;
        return true;
    }

    // Skips a { ... } block with nested blocks (CD-TEXT).
    bool skipBlock()
    {
        if (!take(Kind::Open))
            return fail("'{' expected");
        int depth = 1;
        // Opening braces count up, to at most MAX_BLOCK_DEPTH, and closing braces count down. The
        // loop stops at the brace that matches the first one and leaves pos_ after it.
        while (depth > 0 && pos_ < tokens_.size()) {
            const Kind kind = tokens_[pos_++].kind;
            if (kind == Kind::Open && ++depth > MAX_BLOCK_DEPTH)
                return fail("blocks nested too deep");
            if (kind == Kind::Close)
                --depth;
        }
        // Running out of tokens while depth is still above zero means a brace was never closed.
        return depth == 0 || fail("unterminated block");
    }

    // Returns the name's index in sheet.files and adds the name on its first mention, so a file
    // that several pieces name is listed once.
    int fileIndex(const std::string& name)
    {
        std::vector<std::string>& files = result_.sheet.files;
        const auto it = std::find(files.begin(), files.end(), name);
        if (it != files.end())
            return int(it - files.begin());
        files.push_back(name);
        return int(files.size()) - 1;
    }

    bool statement()
    {
        // A malformed value where a statement is due. find_first_of returning 0 means the word
        // begins with '#' or a digit, so malformedOr always reports it as a malformed value.
        if (peek(Kind::Word) && tokens_[pos_].text.find_first_of("#0123456789") == 0)
            return malformedOr("");
        const Token* word = take(Kind::Word);
        // The run loop guarantees a token here, so a string, a brace or a well-formed value at the
        // start of a statement is reported by its text.
        if (!word)
            return fail("unexpected " + tokens_[pos_].text);
        const std::string& w = word->text;
        if (w == "CD_DA" || w == "CD_ROM" || w == "CD_ROM_XA" || w == "CD_I")
            return true;
        // The CATALOG or ISRC text must be present but is then dropped.
        if (w == "CATALOG" || w == "ISRC")
            return take(Kind::String) || fail(w + " needs a quoted text");
        if (w == "CD_TEXT")
            return skipBlock();
        if (w == "TRACK")
            return track();
        // Every statement below acts on track_, so it must come after a TRACK.
        if (!track_)
            return fail(w + " before the first TRACK");
        // NO takes any following word; the word itself is not checked.
        if (w == "NO")
            return (take(Kind::Word) != nullptr) || fail("NO needs COPY or PRE_EMPHASIS");
        if (w == "COPY" || w == "PRE_EMPHASIS" || w == "TWO_CHANNEL_AUDIO" || w == "FOUR_CHANNEL_AUDIO")
            return true;
        if (w == "INDEX") {
            std::int64_t ignored = 0;
            // Sub-index positions are checked for form only and then dropped.
            return length(SAMPLES_PER_FRAME, false, ignored);
        }
        if (w == "SILENCE" || w == "PREGAP" || w == "ZERO")
            return silence(w);
        if (w == "START")
            return start();
        if (w == "AUDIOFILE" || w == "FILE")
            return audioFile();
        if (w == "DATAFILE")
            return dataFile();
        return fail("unsupported statement " + w);
    }

    // Closes the current track first. The new track is numbered by its position, 1 for the first,
    // and a data mode sets its sector size from DATA_MODES; AUDIO keeps the TocTrack defaults.
    bool track()
    {
        if (!finishTrack())
            return false;
        const Token* mode = take(Kind::Word);
        if (!mode)
            return fail("TRACK needs a mode");
        if (int(result_.sheet.tracks.size()) >= MAX_TRACKS)
            return fail("more than 99 tracks");
        TocTrack track;
        track.number = int(result_.sheet.tracks.size()) + 1;
        if (mode->text != "AUDIO") {
            const auto found = std::find_if(std::begin(DATA_MODES), std::end(DATA_MODES),
                                            [&](const DataMode& m) { return mode->text == m.name; });
            if (found == std::end(DATA_MODES))
                return fail("unsupported track mode " + mode->text);
            track.audio = false;
            track.sectorBytes = found->sectorBytes;
        }
        // An optional sub-channel mode is skipped.
        if (peekWord("RW") || peekWord("RW_RAW"))
            ++pos_;
        result_.sheet.tracks.push_back(std::move(track));
        // track_ is set only after push_back, so it never points at storage the vector has just
        // moved away from.
        track_ = &result_.sheet.tracks.back();
        return true;
    }

    // Adds a silent piece (file -1) of the given length to the current track.
    bool silence(const std::string& w)
    {
        if (w == "ZERO") {
            // ZERO [mode] [sub-channel mode] length
            const auto isMode = [](const std::string& text) {
                return text == "AUDIO" || text == "RW" || text == "RW_RAW"
                       || std::any_of(std::begin(DATA_MODES), std::end(DATA_MODES),
                                      [&](const DataMode& m) { return text == m.name; });
            };
            // ZERO may name up to two mode words before its length. They are skipped, not checked
            // against the track.
            for (int i = 0; i < 2 && peek(Kind::Word) && isMode(tokens_[pos_].text); ++i)
                ++pos_;
        }
        // PREGAP must be the track's first piece; it then puts INDEX 01 right after itself, unless
        // a later START moves it.
        if (w == "PREGAP" && !track_->pieces.empty())
            return fail("PREGAP must open its track");
        std::int64_t frames = 0;
        // In audio tracks, lengths are samples and must be whole frames. In data tracks they are
        // bytes, counted in the track's sector size and rounded up.
        const std::int64_t unit = track_->audio ? SAMPLES_PER_FRAME : track_->sectorBytes;
        if (!length(unit, track_->audio, frames))
            return false;
        TocPiece piece;
        piece.frames = frames;
        if (!addPiece(piece))
            return false;
        if (w == "PREGAP")
            track_->startAfterPieces = 1;
        return true;
    }

    // START with a value sets INDEX 01 that far into the track and clears any piece-based start.
    // Without a value, START puts INDEX 01 after the pieces read so far: after two AUDIOFILE
    // lines, startAfterPieces is 2.
    bool start()
    {
        if (peek(Kind::Time) || peek(Kind::Number)) {
            if (!length(SAMPLES_PER_FRAME, true, track_->startFrames))
                return false;
            track_->startAfterPieces = -1;
        } else {
            track_->startAfterPieces = int(track_->pieces.size());
        }
        return true;
    }

    // Reads the quoted name, an optional SWAP, an optional #offset, the start, an optional length
    // and, last, another optional SWAP.
    bool audioFile()
    {
        if (!track_->audio)
            return fail("audio file in a data track");
        const Token* name = take(Kind::String);
        if (!name)
            return fail("AUDIOFILE needs a quoted file name");
        TocPiece piece;
        piece.file = fileIndex(name->text);
        if (peekWord("SWAP")) {
            ++pos_;
            piece.swap = true;
        }
        std::uint64_t offset = 0;
        // A #offset adds bytes ahead of the start. A time start counts 2352-byte frames and a
        // number counts 4-byte samples, so both 588 and 00:00:01 land 2352 bytes on.
        if (const Token* o = take(Kind::Offset))
            offset = std::uint64_t(o->value);
        // The start within the file: samples, or a time.
        if (const Token* t = take(Kind::Time))
            piece.byteStart = offset + std::uint64_t(t->value) * 2352;
        else if (const Token* n = take(Kind::Number))
            piece.byteStart = offset + std::uint64_t(n->value) * 4;
        else
            return malformedOr("AUDIOFILE needs a start");
        // Without a length the piece keeps frames at -1 and runs to the end of the file.
        if (peek(Kind::Time) || peek(Kind::Number)) {
            if (!length(SAMPLES_PER_FRAME, true, piece.frames))
                return false;
        }
        if (peekWord("SWAP")) {
            ++pos_;
            piece.swap = true;
        }
        return addPiece(piece);
    }

    // A data piece starts at its #offset in bytes, or at 0 without one. A length is rounded up to
    // whole sectors, and without a length the piece runs to the end of the file.
    bool dataFile()
    {
        if (track_->audio)
            return fail("DATAFILE in an audio track");
        const Token* name = take(Kind::String);
        if (!name)
            return fail("DATAFILE needs a quoted file name");
        TocPiece piece;
        piece.file = fileIndex(name->text);
        if (const Token* o = take(Kind::Offset))
            piece.byteStart = std::uint64_t(o->value);
        if ((peek(Kind::Time) || peek(Kind::Number)) && !length(track_->sectorBytes, false, piece.frames))
            return false;
        return addPiece(piece);
    }

    // Every piece passes through here, so no single length exceeds MAX_FRAMES.
    bool addPiece(const TocPiece& piece)
    {
        if (piece.frames > MAX_FRAMES)
            return fail("length far beyond any CD");
        track_->pieces.push_back(piece);
        return true;
    }

    // Runs before each new TRACK and once at the end of input.
    bool finishTrack()
    {
        if (track_ && track_->pieces.empty())
            return fail("track " + std::to_string(track_->number) + " has no audio");
        return true;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    TocParseResult result_;
    // The track that statements apply to; null before the first TRACK.
    TocTrack* track_ = nullptr;
};

}  // namespace

// A lexer failure returns with its own error line and never reaches the parser.
TocParseResult parseTocSheet(std::string_view text)
{
    std::vector<Token> tokens;
    TocParseResult failed;
    if (!Lexer(text).run(tokens, failed.error, failed.errorLine))
        return failed;
    return Parser(std::move(tokens)).run();
}

}  // namespace cdaudio
