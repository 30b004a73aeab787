// Test and copy's comparison: where two readings disagree, and how that is told.
#include "ripper/CopyComparison.h"

#include "cdaudio/CdAudio.h"

#include <gtest/gtest.h>

namespace {

ripper::WindowCrcs crcsOf(const std::vector<std::uint8_t>& audio, std::size_t piece)
{
    ripper::WindowCrcs crcs;
    for (std::size_t at = 0; at < audio.size(); at += piece)
        crcs.add(audio.data() + at, std::min(piece, audio.size() - at));
    return crcs;
}

} // namespace

TEST(CopyComparison, FindsTheWindowsThatDisagreeWhateverThePiecesTheyCameIn)
{
    // 60 frames: windows of 25, 25 and 10 frames.
    const std::vector<std::uint8_t> audio(60 * CD_FRAME_BYTES, 7);
    struct Case {
        std::vector<std::size_t> changedBytes;
        std::size_t copyBytes;
        std::vector<std::size_t> windows;
    };
    const std::size_t window = 25 * CD_FRAME_BYTES;
    for (const Case& c : {Case{{}, audio.size(), {}}, Case{{0}, audio.size(), {0}},
                          Case{{window - 1, window, audio.size() - 1}, audio.size(), {0, 1, 2}},
                          Case{{}, 2 * window, {2}} /* a copy cut short */}) {
        std::vector<std::uint8_t> copy(audio.begin(), audio.begin() + std::ptrdiff_t(c.copyBytes));
        for (std::size_t at : c.changedBytes)
            copy[at] ^= 0x80;
        EXPECT_EQ(ripper::disagreeingWindows(crcsOf(audio, 2352 * 7 + 3), crcsOf(copy, 4096)), c.windows);
    }
    EXPECT_EQ(crcsOf(audio, 1000).whole(), crcsOf(audio, 99999).whole());
}

TEST(CopyComparison, VerdictNamesThePositionsThatStayedSuspicious)
{
    EXPECT_EQ(ripper::copyVerdict({}), "Copy OK");
    EXPECT_EQ(ripper::copyVerdict({0, 3, 7200}), "Suspicious positions: 0:00.00, 0:01.00, 40:00.00");
    std::vector<std::size_t> many;
    for (std::size_t i = 0; i < 13; ++i)
        many.push_back(i);
    EXPECT_TRUE(ripper::copyVerdict(many).endsWith(", 0:03.00 and 3 more"));
}
