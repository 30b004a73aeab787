/*
 * Checks that musicBrainzDiscId agrees with libdiscid itself on tables of contents built by the
 * CDDB test fixture. The cases cover plain audio discs, 99 tracks, a first track numbered above 1,
 * and an enhanced CD whose data track is left out. musicBrainzTocParameter is checked for the same
 * audio session. Malformed tables of contents must give empty strings.
 */
#include "cddb/TocFixture.h"
#include "cdaudio/MusicBrainzDiscId.h"

#include <discid/discid.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cddbtest::makeToc;

// What libdiscid gives for the audio tracks first..last and the lead-out, offsets counted
// with the 150-frame lead-in.
std::string libdiscidId(int first, int last, int leadOut, const std::vector<int>& starts)
{
    // libdiscid's offset array holds the lead-out at index 0 and track n's start at index n, so
    // 100 slots cover tracks 1 to 99.
    int offsets[100] = {};
    offsets[0] = leadOut + 150;
    // starts[i] belongs to track first + i, so with a later first track the lower slots stay zero.
    for (std::size_t i = 0; i < starts.size(); ++i)
        offsets[std::size_t(first) + i] = starts[i] + 150;
    DiscId* disc = discid_new();
    // discid_put returns 1 on success. On failure its message is shown and the test fails, but an
    // id is still read.
    EXPECT_EQ(discid_put(disc, first, last, offsets), 1) << discid_get_error_msg(disc);
    std::string id = discid_get_id(disc);
    discid_free(disc);
    return id;
}

TEST(MusicBrainzDiscId, EqualsLibdiscidForAudioDiscs)
{
    struct Case {
        std::vector<std::uint32_t> starts;
        std::uint32_t leadOut;
    };
    // Starts and lead-outs are in frames without the 150-frame lead-in, which the code under test
    // must add itself.
    const std::vector<Case> cases = {
        {{0}, 13500},
        {{0, 18000, 40000, 61234}, 200000},
        {{32, 22000, 44000}, 90000},  // a first track after a hidden pre-gap
    };
    for (const Case& c : cases) {
        CDToc toc{};
        // makeToc takes a braced list, so each case size needs its own call.
        if (c.starts.size() == 1)
            toc = makeToc({c.starts[0]}, c.leadOut);
        else if (c.starts.size() == 3)
            toc = makeToc({c.starts[0], c.starts[1], c.starts[2]}, c.leadOut);
        else
            toc = makeToc({c.starts[0], c.starts[1], c.starts[2], c.starts[3]}, c.leadOut);
        const std::vector<int> starts(c.starts.begin(), c.starts.end());
        const std::string id = musicBrainzDiscId(toc);
        // A MusicBrainz disc id is 28 characters long.
        EXPECT_EQ(id.size(), 28u);
        EXPECT_EQ(id, libdiscidId(1, int(starts.size()), int(c.leadOut), starts));
    }
}

TEST(MusicBrainzDiscId, NinetyNineTracksAndALaterFirstTrack)
{
    CDToc toc{};
    toc.firstTrack = 1;
    toc.lastTrack = 99;
    std::vector<int> starts;
    for (int i = 0; i < 99; ++i) {
        starts.push_back(i * 3000);
        toc.entries[i].trackNumber = std::uint8_t(i + 1);
        setTocEntryStart(toc.entries[i], std::uint32_t(i * 3000));
    }
    // The entry after the 99th track carries the lead-out at 99 * 3000 = 297000 frames.
    setTocEntryStart(toc.entries[99], 99 * 3000);
    EXPECT_EQ(musicBrainzDiscId(toc), libdiscidId(1, 99, 99 * 3000, starts));

    // Tracks 3..4 only: offsets go to their own track numbers.
    CDToc later = makeToc({0, 20000}, 50000);
    // With tracks numbered 3 and 4, libdiscid receives 0 and 20000 in slots 3 and 4.
    later.firstTrack = 3;
    later.lastTrack = 4;
    EXPECT_EQ(musicBrainzDiscId(later), libdiscidId(3, 4, 50000, {0, 20000}));
}

TEST(MusicBrainzDiscId, EnhancedCdIsIdentifiedByItsAudioSession)
{
    CDToc toc = makeToc({0, 20000, 60000}, 90000);
    toc.entries[2].addressControl = 0x14;  // the last track holds data
    // The audio session's lead-out is taken as 60000 - 11400 = 48600, and only tracks 1 and 2
    // count.
    EXPECT_EQ(musicBrainzDiscId(toc), libdiscidId(1, 2, 60000 - 11400, {0, 20000}));
    // The parameter is first track, last track, lead-out, then each track start, all but the track
    // numbers with 150 added: 1, 2, 48600+150, 0+150, 20000+150.
    EXPECT_EQ(musicBrainzTocParameter(toc), "1+2+48750+150+20150");
}

TEST(MusicBrainzDiscId, NoIdForATocThatIsNotADisc)
{
    // A zeroed table of contents has no tracks at all.
    CDToc none{};
    EXPECT_EQ(musicBrainzDiscId(none), "");
    EXPECT_EQ(musicBrainzDiscId(makeToc({0, 20000, 10000}, 90000)), "");  // not increasing
    EXPECT_EQ(musicBrainzDiscId(makeToc({0, 20000}, 20000)), "");         // lead-out not after
    CDToc tooMany = makeToc({0}, 1000);
    // 100 exceeds the 99 tracks that libdiscid's offset array above can hold.
    tooMany.lastTrack = 100;
    EXPECT_EQ(musicBrainzDiscId(tooMany), "");
    EXPECT_EQ(musicBrainzTocParameter(none), "");
}

} // namespace
