// The texts of the track rows, built from a TOC.
#include "ripper/TrackRows.h"

#include <gtest/gtest.h>

using ripper::trackLengthText;
using ripper::trackRowsFromToc;
using ripper::trackSizeText;

namespace {

// Builds a TOC whose entries take the given start addresses in order. All but the last are tracks
// numbered up from firstTrack, and the last is the 0xAA lead-out, so n starts give n - 1 tracks.
// For example, tocOf(3, {150, 300, 1000}) gives tracks 3 and 4, with lastTrack 4.
CDToc tocOf(int firstTrack, const std::vector<std::uint32_t>& starts)
{
    CDToc toc{};
    toc.firstTrack = std::uint8_t(firstTrack);
    toc.lastTrack = std::uint8_t(firstTrack + int(starts.size()) - 2);
    for (size_t i = 0; i < starts.size(); ++i) {
        toc.entries[i].trackNumber = i + 1 < starts.size() ? std::uint8_t(firstTrack + int(i)) : 0xAA;
        setTocEntryStart(toc.entries[i], starts[i]);
    }
    return toc;
}

} // namespace

TEST(TrackRowTexts, LengthCountsFramesAfterTheCommaAndSizeIsRawMebibytes)
{
    struct Case {
        std::uint32_t frames;
        const char* length;
        const char* size;
    };
    // Lengths count 75 frames a second. Sizes are frames times 2352 bytes over 1048576,
    // right-aligned in eight places. For example, 15000 frames are 3 minutes with 1500 frames
    // left, which is 20 seconds, so 03:20,00; their 35280000 bytes are 33.645 mebibytes, shown as
    // 33.65.
    const Case cases[] = {
        {15000, "03:20,00", "   33.65 M"},
        {13, "00:00,13", "    0.03 M"},
        {0, "00:00,00", "    0.00 M"},
        {74, "00:00,74", "    0.17 M"},
        {75, "00:01,00", "    0.17 M"},
        {4500 * 10 + 75 * 59 + 74, "10:59,74", "  111.03 M"},
        {360000, "80:00,00", "  807.50 M"},   // a full 80-minute disc
        {4500 * 100, "100:00,00", " 1009.37 M"},  // wider than two digits: nothing is cut
    };
    // Streaming the frame count names the failing case.
    for (const Case& c : cases) {
        EXPECT_EQ(trackLengthText(c.frames), c.length) << c.frames;
        EXPECT_EQ(trackSizeText(c.frames), c.size) << c.frames;
    }
}

TEST(TrackRowTexts, OneRowPerTrackFromTheFirstToTheLastWithTheLeadOutClosingTheLast)
{
    // Twelve tracks: frame counts from the start addresses, the lead-out ending track 12.
    std::vector<std::uint32_t> starts{0};
    // Each start is the previous one plus that track's length, so the thirteenth address, added
    // last, is the lead-out and closes track 12.
    const std::uint32_t lengths[] = {15000, 13, 60, 75, 150, 1, 74, 76, 4500, 300, 2, 100};
    for (std::uint32_t l : lengths)
        starts.push_back(starts.back() + l);
    const auto rows = trackRowsFromToc(tocOf(1, starts), QStringLiteral(".mp3"));
    ASSERT_EQ(rows.size(), 12u);
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString nn = QString::asprintf("%.2d", int(k) + 1);
        EXPECT_EQ(rows[k].number, nn);
        EXPECT_EQ(rows[k].saveAs, QStringLiteral("Track-") + nn + QStringLiteral(".mp3"));
        EXPECT_EQ(rows[k].frames, QString::number(lengths[k]));
        EXPECT_EQ(rows[k].length, trackLengthText(lengths[k]));
        EXPECT_EQ(rows[k].size, trackSizeText(lengths[k]));
    }
    EXPECT_EQ(rows[0].length, "03:20,00");
    EXPECT_EQ(rows[0].size, "   33.65 M");
    EXPECT_EQ(rows[1].length, "00:00,13");
}

TEST(TrackRowTexts, NumbersFollowTheTocAndTheExtensionTheFormat)
{
    // A disc starting at track 3, with its first track after a pregap.
    const auto rows = trackRowsFromToc(tocOf(3, {150, 300, 1000}), QStringLiteral(".ogg"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "03");
    EXPECT_EQ(rows[0].saveAs, "Track-03.ogg");
    EXPECT_EQ(rows[0].frames, "150");
    EXPECT_EQ(rows[1].saveAs, "Track-04.ogg");
    EXPECT_EQ(rows[1].frames, "700");
}

TEST(TrackRowTexts, ATocThatMakesNoSenseGivesNoRowsOrEmptyTracks)
{
    CDToc empty{};
    EXPECT_TRUE(trackRowsFromToc(empty, QStringLiteral(".mp3")).empty());
    // One track, 5, then a last track set below the first.
    CDToc backwards = tocOf(5, {0, 10});
    backwards.lastTrack = 4;
    EXPECT_TRUE(trackRowsFromToc(backwards, QStringLiteral(".mp3")).empty());
    // A lead-out before the track's start: the track has no frames rather than four billion.
    const auto rows = trackRowsFromToc(tocOf(1, {500, 100}), QStringLiteral(".wav"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].frames, "0");
}
