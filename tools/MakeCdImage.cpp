// orvane-make-cd-image: writes an audio-CD image (cue sheet + .bin) with known audio.
//
//   orvane-make-cd-image [--frames N,N,...] [--pattern tone|counter|silence] OUT.cue
//   orvane-make-cd-image --demo OUT.cue

#include "tools/CdImageWriter.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: orvane-make-cd-image [--frames N,N,...] [--pattern tone|counter|silence] OUT.cue\n"
    "       orvane-make-cd-image --demo OUT.cue\n"
    "Writes OUT.cue and OUT.bin: one audio track per frame count (75 frames = 1 second).\n";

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

int usageError(const char* message)
{
    std::fprintf(stderr, "orvane-make-cd-image: %s\n%s", message, USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::uint32_t> frames = {750, 1500, 375};  // 10, 20 and 5 seconds
    cdimage::Pattern pattern = cdimage::Pattern::Tone;
    bool demo = false;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--frames" || arg == "--pattern") {
            if (i + 1 >= argc)
                return usageError("missing value after an option");
            const std::string_view value = argv[++i];
            if (arg == "--frames" && !parseFrames(value, frames))
                return usageError("--frames takes frame counts separated by commas");
            if (arg == "--pattern" && !parsePattern(value, pattern))
                return usageError("--pattern is tone, counter or silence");
        } else if (!arg.empty() && arg[0] == '-') {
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
    const bool ok = demo ? cdimage::writeDemoImage(out, &error)
                         : cdimage::writeCueBinImage(out, frames, pattern, &error);
    if (!ok) {
        std::fprintf(stderr, "orvane-make-cd-image: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
