// The CDDB disc id and query command of a table of contents.
#include "cdaudio/Cddb.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Frames before the first track's address 0 on every disc; CDDB counts offsets from the very
// start of the disc.
constexpr std::uint64_t LEAD_IN_FRAMES = 150;

struct DiscOffsets {
    std::vector<std::uint64_t> trackFrames;  // absolute frame offsets, lead-in included
    std::uint64_t leadOutFrames = 0;
};

// Reads one entry per track and then the lead-out entry. It fails for a first track below 1, a
// last track before the first or above 99, and for offsets that do not strictly increase, the
// lead-out included.
std::optional<DiscOffsets> discOffsets(const CDToc& toc)
{
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack || toc.lastTrack > 99)
        return std::nullopt;
    const int tracks = toc.lastTrack - toc.firstTrack + 1;
    DiscOffsets offsets;
    for (int i = 0; i <= tracks; ++i) {
        // Adding the lead-in turns a TOC address of 0 into the absolute offset 150.
        const std::uint64_t frames = std::uint64_t(tocEntryStart(toc.entries[i])) + LEAD_IN_FRAMES;
        if (!offsets.trackFrames.empty() && frames <= offsets.trackFrames.back())
            return std::nullopt;
        if (i < tracks)
            offsets.trackFrames.push_back(frames);
        else
            offsets.leadOutFrames = frames;
    }
    return offsets;
}

// Sums the decimal digits: 1234 gives 10, and 0 gives 0.
std::uint32_t digitSum(std::uint64_t n)
{
    std::uint32_t sum = 0;
    for (; n > 0; n /= 10)
        sum += std::uint32_t(n % 10);
    return sum;
}

} // namespace

std::uint32_t cddbDiscId(const CDToc& toc)
{
    const std::optional<DiscOffsets> offsets = discOffsets(toc);
    if (!offsets)
        return 0;
    std::uint32_t n = 0;
    for (std::uint64_t frames : offsets->trackFrames)
        n += digitSum(frames / CD_FRAMES_PER_SECOND);
    // Both ends are rounded down to whole seconds before the subtraction, giving the playing
    // length from the first track to the lead-out.
    const std::uint32_t seconds = std::uint32_t(offsets->leadOutFrames / CD_FRAMES_PER_SECOND
                                                - offsets->trackFrames.front() / CD_FRAMES_PER_SECOND);
    // The top byte holds the digit-sum checksum modulo 255, the seconds are shifted left by 8, and
    // the low byte holds the track count.
    return ((n % 0xff) << 24) | (seconds << 8) | std::uint32_t(offsets->trackFrames.size());
}

std::string cddbQueryCommand(const CDToc& toc)
{
    const std::optional<DiscOffsets> offsets = discOffsets(toc);
    if (!offsets)
        return {};
    char id[9];
    std::snprintf(id, sizeof id, "%08x", unsigned(cddbDiscId(toc)));
    std::string command = "cddb query " + std::string(id) + ' ' + std::to_string(offsets->trackFrames.size());
    for (std::uint64_t frames : offsets->trackFrames)
        command += ' ' + std::to_string(frames);
    // The track offsets above stay in frames, but the lead-out is sent as whole seconds.
    command += ' ' + std::to_string(offsets->leadOutFrames / CD_FRAMES_PER_SECOND);
    return command;
}
