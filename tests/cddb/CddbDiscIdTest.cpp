#include "TocFixture.h"
#include "cdaudio/Cddb.h"

#include <gtest/gtest.h>

using cddbtest::makeToc;

// Expected values worked out by hand with the standard algorithm: every offset counts from
// the start of the disc (block address + 150), n = sum over tracks of the digit sums of
// offset / 75, t = lead-out seconds - first track seconds, id = (n % 255) << 24 | t << 8 | tracks.
TEST(CddbDiscId, KnownTablesOfContents)
{
    struct Case {
        const char* what;
        CDToc toc;
        std::uint32_t id;
        const char* command;
    };
    // Twenty tracks starting at disc seconds 99, 199, ..., 1999 (block 99 * 75 - 150 = 7275
    // and so on): digit sums 18..27 and 19..28 make n = 225 + 235 = 460, 460 % 255 = 205 = 0xcd;
    // lead-out at second 2100, t = 2100 - 99 = 2001 = 0x7d1; 20 tracks = 0x14.
    std::initializer_list<std::uint32_t> twenty = {
        7275,  14775, 22275, 29775, 37275, 44775, 52275, 59775, 67275, 74775,
        82275, 89775, 97275, 104775, 112275, 119775, 127275, 134775, 142275, 149775};
    const Case cases[] = {
        // One 3-minute track: offset 150 -> second 2 (n = 2); lead-out 13650 -> second 182,
        // t = 180 = 0xb4.
        {"one 3-minute track", makeToc({0}, 13500), 0x0200b401, "cddb query 0200b401 1 150 182"},
        // Offsets 150, 15150, 30150 -> seconds 2, 202, 402, n = 2 + 4 + 6 = 12 = 0x0c; lead-out
        // 45150 -> 602, t = 600 = 0x258.
        {"three tracks", makeToc({0, 15000, 30000}, 45000), 0x0c025803,
         "cddb query 0c025803 3 150 15150 30150 602"},
        // Offsets that are not whole seconds are cut down: 10150 / 75 = 135 (n = 2 + 9 = 11),
        // lead-out 20150 / 75 = 268, t = 266 = 0x10a.
        {"partial seconds", makeToc({0, 10000}, 20000), 0x0b010a02, "cddb query 0b010a02 2 150 10150 268"},
        {"digit sums beyond 255", makeToc(twenty, 157350), 0xcd07d114,
         "cddb query cd07d114 20 7425 14925 22425 29925 37425 44925 52425 59925 67425 74925 82425 89925 "
         "97425 104925 112425 119925 127425 134925 142425 149925 2100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cddbDiscId(c.toc), c.id) << c.what;
        EXPECT_EQ(cddbQueryCommand(c.toc), c.command) << c.what;
    }
}

TEST(CddbDiscId, TocThatDescribesNoDiscGivesNoQuery)
{
    CDToc noTracks{};
    CDToc backwards = makeToc({0, 20000, 10000}, 30000);
    CDToc leadOutFirst = makeToc({0, 10000}, 5000);
    CDToc reversedNumbers = makeToc({0}, 13500);
    reversedNumbers.firstTrack = 5;
    reversedNumbers.lastTrack = 2;
    for (const CDToc* toc : {&noTracks, &backwards, &leadOutFirst, &reversedNumbers}) {
        EXPECT_EQ(cddbDiscId(*toc), 0u);
        EXPECT_EQ(cddbQueryCommand(*toc), "");
    }
}
