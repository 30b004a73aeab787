// AccurateRip answers are outside input: any bytes either parse into pressings that account
// for every byte, or are refused at an offset inside the answer; verdicts never read past a
// pressing's tracks.
#include "cdaudio/AccurateRip.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const cdaudio::AccurateRipAnswer answer = cdaudio::parseAccurateRipAnswer(data, size);
    if (answer.errorOffset) {
        if (*answer.errorOffset > size || !answer.pressings.empty() || answer.error.empty())
            std::abort();
        return 0;
    }
    std::size_t bytes = 0;
    for (const cdaudio::AccurateRipPressing& pressing : answer.pressings) {
        if (pressing.tracks.size() != std::size_t(pressing.id.audioTracks) || pressing.tracks.empty())
            std::abort();
        bytes += 13 + 9 * pressing.tracks.size();
    }
    if (bytes != size)
        std::abort();
    if (!answer.pressings.empty()) {
        const cdaudio::AccurateRipDiscId disc = answer.pressings.front().id;
        for (int track = -1; track <= disc.audioTracks; ++track) {
            const cdaudio::AccurateRipVerdict verdict = cdaudio::accurateRipVerdict(answer.pressings, disc, track, 1, 2);
            if (verdict.text().empty() || verdict.pressings > int(answer.pressings.size()))
                std::abort();
        }
    }
    return 0;
}
