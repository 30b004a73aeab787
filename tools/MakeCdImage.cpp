// orvane-make-cd-image: writes an audio-CD image (cue sheet + .bin, or a Nero .nrg) with
// known audio.
//
//   orvane-make-cd-image [--frames N,N,...] [--pattern tone|counter|silence] OUT.cue
//   orvane-make-cd-image --nrg dao|dao-old|tao|tao-old [--data N] [--pregap N] [--frames ...] OUT.nrg
//   orvane-make-cd-image --demo OUT.cue

#include "tools/CdImageWriter.h"
#include "tools/NrgImageWriter.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: orvane-make-cd-image [--frames N,N,...] [--pattern tone|counter|silence] OUT.cue\n"
    "       orvane-make-cd-image --nrg dao|dao-old|tao|tao-old [--data N] [--pregap N] [--frames ...] OUT.nrg\n"
    "       orvane-make-cd-image --demo OUT.cue\n"
    "Writes OUT.cue and OUT.bin: one audio track per frame count (75 frames = 1 second).\n"
    "--nrg writes a Nero image instead (new or old layout, disc or track at once); --data N\n"
    "adds a MODE1 data track of N sectors after the audio; --pregap N stores N frames of silence\n"
    "before track 1 of a disc-at-once image (default 150).\n";

// Splits the text at commas and parses each item as an unsigned decimal with from_chars, so
// "750,1500" gives {750, 1500}. An empty item ("750,,375" or a trailing comma), a sign, a space,
// trailing text such as "75s" or a value above 2^32 - 1 fails. The list is cleared first, so a
// second --frames replaces the first, and a failure leaves a partial list that main never uses.
bool parseFrames(std::string_view text, std::vector<std::uint32_t>& frames)
{
    frames.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::uint32_t value = 0;
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (item.empty() || ec != std::errc() || ptr != item.data() + item.size())
            return false;
        frames.push_back(value);
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

// Names must match exactly and are case-sensitive; on failure `pattern` keeps its old value.
bool parsePattern(std::string_view text, cdimage::Pattern& pattern)
{
    if (text == "tone")
        pattern = cdimage::Pattern::Tone;
    else if (text == "counter")
        pattern = cdimage::Pattern::Counter;
    else if (text == "silence")
        pattern = cdimage::Pattern::Silence;
    else
        return false;
    return true;
}

// Looks the name up in a table of four; an unknown name leaves `kind` unchanged.
bool parseNrgKind(std::string_view text, cdimage::NrgKind& kind)
{
    static constexpr std::pair<std::string_view, cdimage::NrgKind> KINDS[] = {
        {"dao", cdimage::NrgKind::DaoNew}, {"dao-old", cdimage::NrgKind::DaoOld},
        {"tao", cdimage::NrgKind::TaoNew}, {"tao-old", cdimage::NrgKind::TaoOld},
    };
    for (const auto& [name, value] : KINDS)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// Exit code 2 marks a bad command line, apart from 1 for a failed write and 0 for success.
int usageError(const char* message)
{
    std::fprintf(stderr, "orvane-make-cd-image: %s\n%s", message, USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // These lengths are used when --frames is not given, by both the cue/bin and the Nero writer.
    std::vector<std::uint32_t> frames = {750, 1500, 375};  // 10, 20 and 5 seconds
    cdimage::Pattern pattern = cdimage::Pattern::Tone;
    bool demo = false;
    bool nrg = false;
    cdimage::NrgOptions nrgOptions;
    std::string out;
    // Options and the output path may come in any order, and a repeated option overrides the
    // earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Arguments are handled in order, so --help prints the usage only if no earlier argument
        // already ended the program with an error.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--frames" || arg == "--pattern" || arg == "--nrg" || arg == "--data"
                   || arg == "--pregap") {
            // The next argument is always taken as the value, even when it starts with '-'.
            if (i + 1 >= argc)
                return usageError("missing value after an option");
            const std::string_view value = argv[++i];
            if (arg == "--frames" && !parseFrames(value, frames))
                return usageError("--frames takes frame counts separated by commas");
            if (arg == "--pattern" && !parsePattern(value, pattern))
                return usageError("--pattern is tone, counter or silence");
            // `nrg` is set to the parse result, so only a valid kind selects the Nero writer.
            if (arg == "--nrg" && !(nrg = parseNrgKind(value, nrgOptions.kind)))
                return usageError("--nrg is dao, dao-old, tao or tao-old");
            if (arg == "--data" || arg == "--pregap") {
                std::vector<std::uint32_t> count;
                // The list parser is reused, so "5,6" is refused by the size check. Zero is
                // accepted, and --data 0 adds no data track.
                if (!parseFrames(value, count) || count.size() != 1)
                    return usageError("--data and --pregap take one count");
                (arg == "--data" ? nrgOptions.dataFrames : nrgOptions.firstPregapFrames) = count[0];
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // Any other argument starting with '-' lands here, including a lone "-".
            return usageError("unknown option");
        } else if (out.empty()) {
            out = arg;
        } else {
            return usageError("only one output file");
        }
    }
    if (out.empty())
        return usageError("no output file");
    std::string error;
    // Copied after parsing so that --pattern applies to Nero images whether it came before or
    // after --nrg.
    nrgOptions.pattern = pattern;
    // --demo wins over --nrg and ignores --frames and --pattern; the Nero options matter only with
    // --nrg.
    const bool ok = demo  ? cdimage::writeDemoImage(out, &error)
                    : nrg ? cdimage::writeNrgImage(out, frames, nrgOptions, &error)
                          : cdimage::writeCueBinImage(out, frames, pattern, &error);
    if (!ok) {
        std::fprintf(stderr, "orvane-make-cd-image: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
