// The AccurateRip checksums and disc identifiers against a plain implementation of the public
// algorithm written here, the answer parser on whole, cut and foreign answers, and the verdicts.
#include "cdaudio/AccurateRip.h"
#include "cdaudio/AccurateRipSums.h"
#include "cdaudio/Cddb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The public algorithm over a whole track held in memory: sample i (1-based) counts with
// weight i unless it lies in the first 2939 samples of the first track or the last 2940 of
// the last; v1 sums the low halves of the products, v2 the low and high halves.
struct Reference {
    std::uint32_t crc = 0, v1 = 0, v2 = 0;
};

Reference reference(const std::vector<std::uint8_t>& audio, bool first, bool last)
{
    Reference r;
    std::uint32_t crc = 0xffffffffu;
    for (std::uint8_t byte : audio) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    r.crc = ~crc;
    const std::size_t samples = audio.size() / 4;
    for (std::size_t i = 0; i < samples; ++i) {
        const std::uint64_t weight = i + 1;
        if (first && weight < 5 * 588)
            continue;
        if (last && weight + 5 * 588 > samples)
            continue;
        std::uint32_t sample;
        std::memcpy(&sample, audio.data() + 4 * i, 4);  // the test machines are little-endian
        const std::uint64_t product = weight * sample;
        r.v1 += std::uint32_t(product);
        r.v2 += std::uint32_t(product) + std::uint32_t(product >> 32);
    }
    return r;
}

std::vector<std::uint8_t> noise(std::size_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> audio(frames * CD_FRAME_BYTES);
    for (std::uint8_t& byte : audio)
        byte = std::uint8_t(random());
    return audio;
}

CDToc makeToc(std::vector<std::uint32_t> starts, std::uint32_t leadOut, int dataTrack = 0)
{
    CDToc toc{};
    toc.firstTrack = 1;
    toc.lastTrack = std::uint8_t(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        toc.entries[i].trackNumber = std::uint8_t(i + 1);
        toc.entries[i].addressControl = int(i + 1) == dataTrack ? 0x14 : 0x10;
        setTocEntryStart(toc.entries[i], starts[i]);
    }
    toc.entries[starts.size()].trackNumber = 0xaa;
    setTocEntryStart(toc.entries[starts.size()], leadOut);
    return toc;
}

std::vector<std::uint8_t> pressingBytes(const cdaudio::AccurateRipDiscId& id,
                                        const std::vector<std::pair<int, std::uint32_t>>& tracks)
{
    std::vector<std::uint8_t> bytes{std::uint8_t(tracks.size())};
    const auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(id.id1);
    put(id.id2);
    put(id.cddb);
    for (const auto& [confidence, checksum] : tracks) {
        bytes.push_back(std::uint8_t(confidence));
        put(checksum);
        put(0);
    }
    return bytes;
}

} // namespace

// Every position of a track on the disc, fed in pieces that split samples, equals the plain
// algorithm over the whole track.
TEST(AccurateRipChecksums, EqualThePublicAlgorithmForEveryPositionOnTheDisc)
{
    struct Case {
        std::size_t frames;
        bool first, last;
    };
    for (const Case c : {Case{40, false, false}, Case{40, true, false}, Case{40, false, true}, Case{40, true, true},
                         Case{7, true, true} /* shorter than both edges */, Case{1, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, first " << c.first << ", last " << c.last);
        const std::vector<std::uint8_t> audio = noise(c.frames, unsigned(c.frames * 4 + c.first * 2 + c.last));
        cdaudio::TrackChecksums sums(audio.size() / 4, c.first, c.last);
        std::size_t at = 0;
        for (std::size_t piece = 1; at < audio.size(); piece = piece * 3 + 1) {
            const std::size_t n = std::min(piece, audio.size() - at);
            sums.add(audio.data() + at, n);
            at += n;
        }
        const Reference expected = reference(audio, c.first, c.last);
        EXPECT_EQ(sums.crc32(), expected.crc);
        EXPECT_EQ(sums.accurateRipV1(), expected.v1);
        EXPECT_EQ(sums.accurateRipV2(), expected.v2);
        EXPECT_EQ(sums.samplesSeen(), audio.size() / 4);
    }
}

// Summing without the CRC gives the same AccurateRip sums and leaves the CRC untouched.
TEST(AccurateRipChecksums, WithoutTheCrcTheSumsAreTheSame)
{
    const std::vector<std::uint8_t> audio = noise(12, 5);
    cdaudio::TrackChecksums with(audio.size() / 4, true, true), without(audio.size() / 4, true, true);
    with.add(audio.data(), 4099);
    with.add(audio.data() + 4099, audio.size() - 4099);
    without.addWithoutCrc(audio.data(), 4099);
    without.addWithoutCrc(audio.data() + 4099, audio.size() - 4099);
    EXPECT_EQ(without.accurateRipV1(), with.accurateRipV1());
    EXPECT_EQ(without.accurateRipV2(), with.accurateRipV2());
    EXPECT_EQ(without.crc32(), 0u);
}

// Each loop of the weighted sums equals the plain one: every length around the vector widths,
// from unaligned addresses, with the largest samples and weights a track can have.
TEST(AccurateRipChecksums, EveryLoopOfTheSumsEqualsThePlainOne)
{
    std::vector<std::uint8_t> audio = noise(1, 3);
    std::vector<std::uint8_t> loud(audio.size(), 0xff);
    for (const std::vector<std::uint8_t>* words : {&audio, &loud})
        for (const std::uint32_t weight : {1u, 2940u, 0xfffff000u})
            for (std::size_t start = 0; start < 3; ++start)
                for (std::size_t count = 0; count <= 40; ++count) {
                    const std::uint8_t* at = words->data() + start * 4 + (start == 2 ? 1 : 0);
                    const cdaudio::WeightedSums plain = cdaudio::weightedSums(at, count, weight, cdaudio::SumsLoop::Plain);
                    for (const cdaudio::SumsLoop loop : {cdaudio::SumsLoop::Fastest, cdaudio::SumsLoop::Baseline}) {
                        const cdaudio::WeightedSums sums = cdaudio::weightedSums(at, count, weight, loop);
                        EXPECT_EQ(sums.low, plain.low) << count << " from weight " << weight;
                        EXPECT_EQ(sums.high, plain.high) << count << " from weight " << weight;
                    }
                }
}

// Known values: the CRC32 check value, and silence (which every version sums to 0).
TEST(AccurateRipChecksums, KnownValues)
{
    cdaudio::TrackChecksums text;
    const char* check = "123456789";
    text.add(reinterpret_cast<const std::uint8_t*>(check), 9);
    EXPECT_EQ(text.crc32(), 0xcbf43926u);
    const std::vector<std::uint8_t> silence(10 * CD_FRAME_BYTES, 0);
    cdaudio::TrackChecksums quiet(silence.size() / 4, true, true);
    quiet.add(silence.data(), silence.size());
    EXPECT_EQ(quiet.accurateRipV1(), 0u);
    EXPECT_EQ(quiet.accurateRipV2(), 0u);
}

TEST(AccurateRipDiscId, SumsOffsetsAndNamesTheEntryPath)
{
    const CDToc toc = makeToc({0, 1000}, 3000);
    const std::optional<cdaudio::AccurateRipDiscId> id = cdaudio::accurateRipDiscId(toc);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->audioTracks, 2);
    EXPECT_EQ(id->id1, 4000u);                    // 0 + 1000 + 3000
    EXPECT_EQ(id->id2, 1u + 2000u + 9000u);       // max(0,1)*1 + 1000*2 + 3000*3
    EXPECT_EQ(id->cddb, cddbDiscId(toc));
    char expected[96];
    std::snprintf(expected, sizeof expected, "/accuraterip/0/a/f/dBAR-002-00000fa0-00002af9-%08x.bin",
                  unsigned(id->cddb));
    EXPECT_EQ(cdaudio::accurateRipPath(*id), expected);

    // An enhanced CD: the data track after the audio is no track, the audio ends 11400 blocks
    // before it.
    const std::optional<cdaudio::AccurateRipDiscId> enhanced =
        cdaudio::accurateRipDiscId(makeToc({0, 1000, 20000}, 30000, 3));
    ASSERT_TRUE(enhanced);
    EXPECT_EQ(enhanced->audioTracks, 2);
    EXPECT_EQ(enhanced->id1, 0u + 1000u + 8600u);
    EXPECT_EQ(enhanced->id2, 1u + 2000u + 8600u * 3u);

    EXPECT_FALSE(cdaudio::accurateRipDiscId(makeToc({0, 1000}, 1000)));  // no audio in the last track
    EXPECT_FALSE(cdaudio::accurateRipDiscId(CDToc{}));
}

TEST(AccurateRipAnswer, ParsesEveryPressingAndRefusesWhatIsCutOrImpossible)
{
    const cdaudio::AccurateRipDiscId disc{2, 4000, 11001, 0x0b002802};
    std::vector<std::uint8_t> bytes = pressingBytes(disc, {{5, 0x11}, {3, 0x22}});
    const std::vector<std::uint8_t> second = pressingBytes(disc, {{9, 0x33}, {4, 0x44}});
    bytes.insert(bytes.end(), second.begin(), second.end());

    const cdaudio::AccurateRipAnswer whole = cdaudio::parseAccurateRipAnswer(bytes.data(), bytes.size());
    ASSERT_FALSE(whole.errorOffset) << whole.error;
    ASSERT_EQ(whole.pressings.size(), 2u);
    EXPECT_EQ(whole.pressings[1].id.id2, 11001u);
    EXPECT_EQ(whole.pressings[1].tracks[1].confidence, 4);
    EXPECT_EQ(whole.pressings[1].tracks[1].checksum, 0x44u);

    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t offset;
    };
    std::vector<std::uint8_t> noTracks = bytes;
    noTracks[31] = 0;  // the second pressing's track count
    std::vector<std::uint8_t> tooMany = bytes;
    tooMany[0] = 100;
    for (const Case& c : {Case{{}, 0}, Case{{bytes.begin(), bytes.end() - 1}, 44}, Case{{bytes.begin(), bytes.begin() + 40}, 31},
                          Case{noTracks, 31}, Case{tooMany, 0}}) {
        const cdaudio::AccurateRipAnswer broken = cdaudio::parseAccurateRipAnswer(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(broken.errorOffset, std::optional<std::size_t>(c.offset)) << c.bytes.size() << " bytes";
        EXPECT_TRUE(broken.pressings.empty());
        EXPECT_FALSE(broken.error.empty());
    }
}

TEST(AccurateRipVerdict, AccurateByEitherVersionOtherwiseCountsThePressingsOfThisDisc)
{
    const cdaudio::AccurateRipDiscId disc{2, 4000, 11001, 0x0b002802};
    cdaudio::AccurateRipDiscId other = disc;
    other.id2 += 1;
    const std::vector<cdaudio::AccurateRipPressing> pressings{
        {disc, {{5, 0xa1, 0}, {3, 0xb2, 0}}},
        {disc, {{12, 0xc3, 0}, {1, 0xd4, 0}}},
        {other, {{50, 0xe5, 0}, {50, 0xf6, 0}}},
    };
    struct Case {
        int track;
        std::uint32_t v1, v2;
        std::string text;
    };
    for (const Case& c : {Case{0, 0xa1, 0x99, "Accurately ripped (confidence 5)"},
                          Case{0, 0x99, 0xc3, "Accurately ripped (confidence 12)"},
                          Case{1, 0x99, 0x98, "Not accurate (2 pressings differ)"},
                          Case{1, 0xf6, 0xf6, "Not accurate (2 pressings differ)"},  // another disc's sum
                          Case{2, 0xa1, 0xa1, "Not in database"}}) {
        EXPECT_EQ(cdaudio::accurateRipVerdict(pressings, disc, c.track, c.v1, c.v2).text(), c.text) << c.track;
    }
    EXPECT_EQ(cdaudio::accurateRipVerdict({pressings[0]}, disc, 1, 0, 0).text(), "Not accurate (1 pressing differs)");
    EXPECT_EQ(cdaudio::accurateRipVerdict({}, disc, 0, 0, 0).text(), "Not in database");
}
