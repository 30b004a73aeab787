// Test and copy's comparison: where two readings disagree, and how that is told.
#include "ripper/CopyComparison.h"
#include "ripper/TrackAudioRead.h"

#include "cdaudio/CdAudio.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds `audio` into a fresh WindowCrcs in slices of `piece` bytes, the last one shorter. For
// example, 60 frames make 141120 bytes, so slices of 4096 give 34 full slices and a last one of
// 1856 bytes.
ripper::WindowCrcs crcsOf(const std::vector<std::uint8_t>& audio, std::size_t piece)
{
    ripper::WindowCrcs crcs;
    // std::min keeps the last slice inside the buffer when the size is not a multiple of `piece`.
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
    // One window in bytes: 25 * 2352 = 58800, so byte 58799 is the last of window 0 and byte 58800
    // the first of window 1.
    const std::size_t window = 25 * CD_FRAME_BYTES;
    // Four cases. No change gives no windows. A changed first byte gives window 0. Bytes on each
    // side of the first window edge, plus the very last byte, give windows 0, 1 and 2. A copy of
    // only 50 frames gives window 2, since the copy has nothing where the test has its last 10
    // frames.
    for (const Case& c : {Case{{}, audio.size(), {}}, Case{{0}, audio.size(), {0}},
                          Case{{window - 1, window, audio.size() - 1}, audio.size(), {0, 1, 2}},
                          Case{{}, 2 * window, {2}} /* a copy cut short */}) {
        // The copy is a prefix of the test audio, `copyBytes` long.
        std::vector<std::uint8_t> copy(audio.begin(), audio.begin() + std::ptrdiff_t(c.copyBytes));
        for (std::size_t at : c.changedBytes)
            copy[at] ^= 0x80;
        // The two sides are cut into different slices, 16467 and 4096 bytes, and neither is a
        // whole number of frames. The windows found must still depend only on the bytes.
        EXPECT_EQ(ripper::disagreeingWindows(crcsOf(audio, 2352 * 7 + 3), crcsOf(copy, 4096)), c.windows);
    }
    // The whole-track CRC must also come out the same however the audio was sliced.
    EXPECT_EQ(crcsOf(audio, 1000).whole(), crcsOf(audio, 99999).whole());
}

TEST(CopyComparison, VerdictNamesThePositionsThatStayedSuspicious)
{
    EXPECT_EQ(ripper::copyVerdict({}), "Copy OK");
    // Window indices become times in minutes, seconds and frames at 75 frames a second. Window 3
    // is 75 frames, so 0:01.00. Window 7200 is 180000 frames, which is 2400 s, so 40:00.00.
    EXPECT_EQ(ripper::copyVerdict({0, 3, 7200}), "Suspicious positions: 0:00.00, 0:01.00, 40:00.00");
    std::vector<std::size_t> many;
    for (std::size_t i = 0; i < 13; ++i)
        many.push_back(i);
    // With 13 windows, the first ten (0 to 9) are named, ending at window 9 (225 frames, 0:03.00),
    // and the other three are counted.
    EXPECT_TRUE(ripper::copyVerdict(many).endsWith(", 0:03.00 and 3 more"));
}

namespace {

// A disc of `frames` blocks in memory whose block `flaky` reads differently as `mode` says,
// and whose block `unreadable` never reads.
struct FlakyDisc {
    // Steady never alters the flaky block. FirstReadWrong alters only the first read that covers
    // it. EveryReadDifferent alters each read, each time differently.
    enum class Mode { Steady, FirstReadWrong, EveryReadDifferent };
    std::vector<std::uint8_t> audio;
    std::uint32_t flaky = 0;
    std::optional<std::uint32_t> unreadable;
    Mode mode = Mode::Steady;
    int readsOfFlaky = 0;
    // Every read overwrites this buffer, and the returned BlockRead points into it, so a read's
    // data holds only until the next call.
    std::vector<std::uint8_t> delivered;

    explicit FlakyDisc(std::uint32_t frames)
        : audio(std::size_t(frames) * CD_FRAME_BYTES)
    {
        // The byte value depends on both the byte index and the frame number. The offset test
        // compares what arrived against exact disc bytes.
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = std::uint8_t(i * 31 + i / 2352);
    }

    ripper::BlockReader reader()
    {
        // The reader captures `this`, so the FlakyDisc must outlive every use of it.
        return [this](std::uint32_t start, std::uint32_t frames) -> ripper::BlockRead {
            const std::uint32_t total = std::uint32_t(audio.size() / CD_FRAME_BYTES);
            // Clamps the request to the frames the disc has left. A start at or past the end gives
            // 0.
            std::uint32_t n = std::min(frames, start < total ? total - start : 0);
            // Example: start 0, 100 frames, unreadable block 40 gives n = 40. A read starting at
            // the unreadable block gets n = 0 and so an empty result.
            if (unreadable && start <= *unreadable && *unreadable < start + n)
                n = *unreadable - start;  // the drive delivers what comes before it
            if (n == 0)
                return {};
            delivered.assign(audio.begin() + std::ptrdiff_t(start) * CD_FRAME_BYTES,
                             audio.begin() + std::ptrdiff_t(start + n) * CD_FRAME_BYTES);
            // Only reads that cover the flaky block count toward `readsOfFlaky`.
            if (start <= flaky && flaky < start + n) {
                ++readsOfFlaky;
                const bool wrong = mode == Mode::EveryReadDifferent || (mode == Mode::FirstReadWrong && readsOfFlaky == 1);
                if (wrong)
                    delivered[std::size_t(flaky - start) * CD_FRAME_BYTES + 100] ^= std::uint8_t(readsOfFlaky);
            }
            return {delivered.data(), n, delivered.size()};
        };
    }
};

// Reads the whole span through readTrackAudio and feeds each chunk into the CRCs. The sink returns
// true so that the read continues. The test expects a Complete result.
ripper::WindowCrcs readWhole(FlakyDisc& disc, ripper::TrackAudioSpan span)
{
    ripper::WindowCrcs crcs;
    EXPECT_EQ(ripper::readTrackAudio(disc.reader(), span, {}, [&](const std::uint8_t* a, std::size_t n) {
                  crcs.add(a, n);
                  return true;
              }),
              ripper::TrackAudioResult::Complete);
    return crcs;
}

} // namespace

// Two readings of a scratched disc: a block that read wrong once is confirmed by a further
// reading; one that never reads the same stays suspicious, at its place in the track.
TEST(CopyComparison, AFlakyBlockIsConfirmedOrLeftSuspiciousWhereItIs)
{
    struct Case {
        FlakyDisc::Mode mode;
        std::vector<std::size_t> disagreeing;
        QString verdict;
    };
    // Block 30 lies in window 1 (frames 25 to 49). With FirstReadWrong only the test read is
    // wrong, and the third read matches the copy, so nothing stays suspicious. With
    // EveryReadDifferent the third read differs again, leaving window 1, shown as 25 frames or
    // 0:00.25.
    for (const Case& c : {Case{FlakyDisc::Mode::Steady, {}, "Copy OK"}, Case{FlakyDisc::Mode::FirstReadWrong, {1}, "Copy OK"},
                          Case{FlakyDisc::Mode::EveryReadDifferent, {1}, "Suspicious positions: 0:00.25"}}) {
        FlakyDisc disc(100);
        disc.flaky = 30;
        disc.mode = c.mode;
        const ripper::TrackAudioSpan track{100, 0, 0, 100};
        // Test first, then copy: FirstReadWrong spoils the first read, so here the test differs
        // from the copy.
        const ripper::WindowCrcs test = readWhole(disc, track);
        const ripper::WindowCrcs copy = readWhole(disc, track);
        const std::vector<std::size_t> disagreeing = ripper::disagreeingWindows(test, copy);
        EXPECT_EQ(disagreeing, c.disagreeing);
        // The callback rereads one window (its length and its first frame as the first two
        // fields), and its whole CRC is checked against the copy's window.
        const std::vector<std::size_t> left = ripper::unconfirmedWindows(copy, disagreeing, [&](std::size_t w) {
            return std::optional<std::uint32_t>(
                readWhole(disc, {ripper::COMPARE_WINDOW_FRAMES, std::uint32_t(w) * ripper::COMPARE_WINDOW_FRAMES, 0, 100})
                    .whole());
        });
        EXPECT_EQ(ripper::copyVerdict(left), c.verdict);
    }
}

// With an offset, a block of the track that cannot be read fails the read; one past the track
// (the next track's data, the lead-out) is taken as silence.
TEST(CopyComparison, AnOffsetReadFailsOnlyOnTheTracksOwnBlocks)
{
    for (const auto& [unreadable, result] : {std::pair{40u, ripper::TrackAudioResult::ReadFailed},
                                             std::pair{60u, ripper::TrackAudioResult::Complete}}) {
        FlakyDisc disc(100);
        disc.unreadable = unreadable;
        std::vector<std::uint8_t> got;
        // The third field shifts the read by 10 samples (40 bytes). The track's last frame then
        // needs 40 bytes of frame 60. Unreadable block 40 is inside the track, which fails the
        // read. Unreadable block 60 lies past it, so the read completes.
        EXPECT_EQ(ripper::readTrackAudio(disc.reader(), {60, 0, 10, 100}, {},
                                         [&](const std::uint8_t* a, std::size_t n) {
                                             got.insert(got.end(), a, a + n);
                                             return true;
                                         }),
                  result)
            << unreadable;
        if (result == ripper::TrackAudioResult::Complete) {
            ASSERT_EQ(got.size(), 60u * CD_FRAME_BYTES);
            EXPECT_TRUE(std::equal(got.begin(), got.end() - 40, disc.audio.begin() + 40));
            // Trace: the track starts at disc byte 40, and the 40 bytes beyond the end of the
            // track come back as zeros.
            EXPECT_TRUE(std::all_of(got.end() - 40, got.end(), [](std::uint8_t b) { return b == 0; }));
        }
    }
}
