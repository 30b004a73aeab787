// Nero images: our own parser against hostile tables, and real images of both layouts and both
// writing modes read back bit-exact through the drive calls.

#include "cdaudio/DiscSource.h"
#include "cdaudio/NrgLayout.h"

#include "DiscFixture.h"
#include "tools/CdImageWriter.h"
#include "tools/NrgImageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using cdimage::NrgKind;

namespace {

void put(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// A negative `declared` writes the body's real size into the header; any other value is written
// instead. This lets a header claim 0xFFFFFF00 bytes while the body is empty.
Bytes chunk(const char* name, const Bytes& body, std::int64_t declared = -1)
{
    Bytes out(name, name + 4);
    put(out, declared < 0 ? body.size() : std::uint64_t(declared), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

const Bytes END = chunk("END!", {});

// Sectors, then the chunks, then the footer pointing at the first chunk (moved by `shift`).
Bytes image(const Bytes& sectors, const std::vector<Bytes>& chunks, bool newLayout = true, std::int64_t shift = 0)
{
    Bytes out = sectors;
    // The shift changes only the offset written into the footer, not where the chunks land, so
    // tests can aim it past the end or at the footer itself.
    const std::uint64_t first = out.size() + std::uint64_t(shift);
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    // The new layout ends with "NER5" and an 8-byte offset, 12 bytes in all. The old one ends with
    // "NERO" and a 4-byte offset, 8 bytes in all.
    out.insert(out.end(), {'N', 'E', 'R', std::uint8_t(newLayout ? '5' : 'O')});
    if (newLayout)
        put(out, first, 8);
    else
        put(out, first, 4);
    return out;
}

// index0, index1 and end are byte positions in the image. The mode and sector size default to an
// audio track, and the hostile cases override them.
struct DaoEntry {
    std::uint64_t index0, index1, end;
    std::uint16_t mode = 0x0700;
    std::uint16_t sector = CD_FRAME_BYTES;
};

// A one-entry DAOX body is 20 + 2 header bytes plus 12 + 6 + 24 entry bytes, 64 in all; DAOI
// writes the three offsets in 4 bytes each, giving 52. The two bytes after the 20 are the first
// and last track numbers.
Bytes daoTable(const std::vector<DaoEntry>& entries, bool wide = true, int first = 1)
{
    Bytes body(20, 0);  // size, catalogue number, disc type
    body.push_back(std::uint8_t(first));
    body.push_back(std::uint8_t(first + int(entries.size()) - 1));
    for (const DaoEntry& e : entries) {
        body.resize(body.size() + 12, 0);
        put(body, e.sector, 2);
        put(body, e.mode, 2);
        put(body, 0, 2);
        for (std::uint64_t v : {e.index0, e.index1, e.end})
            put(body, v, wide ? 8 : 4);
    }
    return chunk(wide ? "DAOX" : "DAOI", body);
}

struct TaoEntry {
    std::uint64_t offset, length;
    std::uint32_t lba;
    std::uint32_t mode = 7;
};

// Each entry holds offset, length, mode, start block and a zero field: 8 + 8 + 4 + 4 + 8 = 32
// bytes in ETN2, and 5 × 4 = 20 bytes in ETNF.
Bytes taoTable(const std::vector<TaoEntry>& entries, bool wide = true)
{
    Bytes body;
    for (const TaoEntry& e : entries) {
        put(body, e.offset, wide ? 8 : 4);
        put(body, e.length, wide ? 8 : 4);
        put(body, e.mode, 4);
        put(body, e.lba, 4);
        put(body, 0, wide ? 8 : 4);
    }
    return chunk(wide ? "ETN2" : "ETNF", body);
}

// Every track starts at byte 0, holds `frames` frames and is placed at block t * frames. With
// frames 0 every entry is empty, yet one ETNF of 60 such tracks parses at the end of the hostile
// test. The refusals of 150 and of 2 × 60 therefore rest on the counts.
std::vector<TaoEntry> taoTracks(int count, std::uint64_t frames)
{
    std::vector<TaoEntry> out;
    for (int t = 0; t < count; ++t)
        out.push_back({0, frames * CD_FRAME_BYTES, std::uint32_t(t * frames)});
    return out;
}

Bytes frames(std::uint32_t count)
{
    return cdimage::expectedTrackBytes(0, 0, count);
}

// A file as the parser sees it: `tail` at the end of `size` bytes that are otherwise zero (a
// sparse file), so images of many gigabytes cost nothing here. The reader notes the largest
// read the parser asked for.
struct Reading {
    cdaudio::NrgParseResult result;
    std::size_t largestRead = 0;
};

// A size of 0 means the file is just `tail`. Otherwise every byte before tailStart reads as zero.
// For footerAtZero in a 50 GB file, tailStart is 50 GB − 12, so only the last 12 bytes are
// nonzero.
Reading parse(const Bytes& tail, std::uint64_t size = 0)
{
    if (size == 0)
        size = tail.size();
    Reading reading;
    const std::uint64_t tailStart = size - tail.size();
    reading.result = cdaudio::parseNrgImage(
        [&](std::uint64_t offset, void* buffer, std::size_t bytes) -> std::size_t {
            // Records the requested length before the end-of-file check, so even a read past the
            // end counts toward largestRead.
            reading.largestRead = std::max(reading.largestRead, bytes);
            if (offset >= size)
                return 0;
            // The minimum is taken in 64 bits before narrowing, so a remaining length beyond
            // size_t's range cannot be cut into a wrong count.
            const std::size_t n = std::size_t(std::min<std::uint64_t>(bytes, size - offset));
            auto* out = static_cast<std::uint8_t*>(buffer);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = offset + i >= tailStart ? tail[std::size_t(offset + i - tailStart)] : 0;
            return n;
        },
        size);
    return reading;
}

}  // namespace

TEST(NrgParser, HostileImagesAreRefusedWithTheReasonAndWhere)
{
    const Bytes audio = frames(10);
    const std::uint64_t f = CD_FRAME_BYTES;
    const Bytes dao = daoTable({{0, 0, 10 * f}});
    // Builds 300 entries of 8 bytes each, every one track 1, index 1, at block 0.
    Bytes hugeCue;
    for (int i = 0; i < 300; ++i)
        hugeCue.insert(hugeCue.end(), {0x01, 0x01, 0x01, 0, 0, 0, 0, 0});
    // One 18-byte pack whose first byte is 0x80, with no size packs after it.
    Bytes oneCdTextPack(18, 0);
    oneCdTextPack[0] = 0x80;
    Bytes cdTextSizeInfo;  // the three size packs without any text pack before them is fine
    for (int i = 0; i < 3; ++i) {
        Bytes pack(18, 0);
        pack[0] = 0x8F;
        cdTextSizeInfo.insert(cdTextSizeInfo.end(), pack.begin(), pack.end());
    }
    // 3 * GB lies past a signed 32-bit offset and 50 * GB lies past an unsigned one.
    const std::uint64_t GB = std::uint64_t(1) << 30;
    // A footer pointing at byte 0 of a sparse file: the chunk chain starts in zeros.
    Bytes footerAtZero = {'N', 'E', 'R', '5'};
    put(footerAtZero, 0, 8);

    // `reason` only has to appear inside the message, and a sparseSize of 0 parses the file as
    // built. "tracks laid out over 100 minutes" puts a track at block 500000, past 100 × 60 × 75 =
    // 450000. The wrapping TAO offset is 2^64 − 6, so adding 10 frames wraps around. "indexes out
    // of order" ends at 2 frames, before index 1 at 5.
    struct Case {
        const char* what;
        Bytes file;
        std::uint64_t sparseSize;
        const char* reason;  // part of the message
    } cases[] = {
        {"150 track entries", image(audio, {taoTable(taoTracks(150, 0)), END}), 0, "150 tracks"},
        {"two ETNF chunks of 60 tracks", image(audio, {taoTable(taoTracks(60, 0), false), taoTable(taoTracks(60, 0), false), END}, false), 0, "second track table"},
        {"CUEX of 300 entries", image(audio, {chunk("CUEX", hugeCue), dao, END}), 0, "300 entries"},
        {"CUES of length 0", image(audio, {chunk("CUES", {}), daoTable({{0, 0, 10 * f}}, false), END}, false), 0, "CUES chunk of 0 bytes"},
        {"CD-TEXT of one pack", image(audio, {chunk("CDTX", oneCdTextPack), dao, END}), 0, "size information"},
        {"CD-TEXT of garbage", image(audio, {chunk("CDTX", Bytes(36, 'A')), dao, END}), 0, "broken CD-TEXT"},
        {"50 GB sparse file, chain starting at 0", footerAtZero, 50 * GB, "no chunk name"},
        {"3 GB sparse file, chain starting at 0", footerAtZero, 3 * GB, "no chunk name"},
        {"track running past the audio", image(audio, {daoTable({{0, 0, 1000 * f}}), END}), 0, "runs past the audio"},
        {"TAO track whose offset wraps around", image(audio, {taoTable({{~std::uint64_t(0) - 5, 10 * f, 0}}), END}), 0, "runs past the audio"},
        {"TAO track inside the one before", image(audio, {taoTable({{0, 5 * f, 0}, {5 * f, 5 * f, 3}}), END}), 0, "inside the track before"},
        {"tracks laid out over 100 minutes", image(audio, {taoTable({{0, 10 * f, 500000}}), END}), 0, "100 minutes"},
        {"indexes out of order", image(audio, {daoTable({{0, 5 * f, 2 * f}}), END}), 0, "out of order"},
        {"part of a sector", image(audio, {daoTable({{0, 0, 10 * f - 1}}), END}), 0, "whole number of sectors"},
        {"unknown track mode", image(audio, {taoTable({{0, 10 * f, 0, 42}}), END}), 0, "unsupported mode"},
        {"audio frames of 2448 bytes", image(audio, {daoTable({{0, 0, 10 * f, 0x0700, 2448}}), END}), 0, "sectors of 2448"},
        {"audio with sub-channel data", image(audio, {daoTable({{0, 0, 10 * f, 0x1000, 2448}}), END}), 0, "sub-channel"},
        {"data sectors of an odd size", image(audio, {daoTable({{0, 0, 10 * f, 0x0300, 1000}}), END}), 0, "sectors of 1000"},
        {"two sessions", image(audio, {dao, chunk("SINF", {0, 0, 0, 1}), chunk("SINF", {0, 0, 0, 1}), END}), 0, "more than one session"},
        {"no track table", image(audio, {chunk("SINF", {0, 0, 0, 1}), END}), 0, "no track table"},
        {"footer pointing past the end", image(audio, {dao, END}, true, 1000), 0, "outside the image"},
        {"footer pointing at the footer", image(audio, {dao, END}, true, std::int64_t(dao.size() + END.size())), 0, "outside the image"},
        {"huge footer offset", image(audio, {dao, END}, true, std::int64_t(1) << 62), 0, "outside the image"},
        {"chunk running past the end", image(audio, {chunk("CUEX", {}, 0xFFFFFF00), END}), 0, "runs past the end"},
        {"no END! chunk", image(audio, {dao}), 0, "runs past the end"},
        {"chunk name of binary bytes", image(audio, {chunk("\x01\x02\x03\x04", {}), END}), 0, "no chunk name"},
        {"no footer", Bytes(200, 0), 0, "no Nero image footer"},
        {"shorter than a footer", Bytes{'N', 'E', 'R', '5'}, 0, "too short"},
    };
    // Each refusal must also have asked for at most 64 KiB in any single read, so the 50 GB sparse
    // files are refused without their zeros being read in bulk.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = parse(c.file, c.sparseSize);
        EXPECT_FALSE(r.result.ok);
        EXPECT_NE(r.result.error.find(c.reason), std::string::npos) << r.result.error;
        EXPECT_LE(r.largestRead, 64u * 1024u);
    }
    // The same tables without the fault are read.
    EXPECT_TRUE(parse(image(audio, {chunk("CDTX", cdTextSizeInfo), dao, END})).result.ok);
    EXPECT_TRUE(parse(image(audio, {taoTable(taoTracks(60, 0), false), END}, false)).result.ok);
}

namespace {

// GetCDList runs while an empty image set is active, and its result is the number later passed to
// OpenDrive for the installed image.
int firstImageDrive()
{
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    cdtest::ImageDrives none({});
    return GetCDList(&list);
}

}  // namespace

TEST(NrgImage, EveryLayoutAndModeReadsBackBitExact)
{
    const std::vector<std::uint32_t> trackFrames = {40, 13, 30};
    struct Case {
        const char* what;
        NrgKind kind;
        std::uint32_t dataFrames;
    } cases[] = {
        {"new layout, disc at once", NrgKind::DaoNew, 0},
        {"old layout, disc at once, data track", NrgKind::DaoOld, 12},
        {"new layout, track at once, data track", NrgKind::TaoNew, 7},
        {"old layout, track at once", NrgKind::TaoOld, 0},
    };
    const int drive = firstImageDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cdtest::ImageFolder folder;
        std::string error;
        cdimage::NrgOptions options;
        options.kind = c.kind;
        options.dataFrames = c.dataFrames;
        ASSERT_TRUE(cdimage::writeNrgImage(folder.path("disc.nrg"), trackFrames, options, &error)) << error;
        const bool tao = c.kind == NrgKind::TaoNew || c.kind == NrgKind::TaoOld;
        // Track-at-once images are expected to hold TAO_GAP_FRAMES zero frames between tracks;
        // disc-at-once images hold none.
        const std::uint32_t gap = tao ? cdimage::TAO_GAP_FRAMES : 0;

        // For DaoNew the starts come out 0, 40, 53 with the lead-out at 83. With a gap g in TaoOld
        // they are 0, 40 + g, 53 + 2g and 83 + 2g.
        std::vector<std::uint32_t> starts;
        Bytes audio;
        std::uint32_t at = 0;
        for (std::size_t t = 0; t < trackFrames.size(); ++t) {
            if (t > 0) {
                at += gap;
                audio.resize(audio.size() + std::size_t(gap) * CD_FRAME_BYTES, 0);
            }
            starts.push_back(at);
            const Bytes track = cdimage::expectedTrackBytes(int(t), 0, trackFrames[t]);
            audio.insert(audio.end(), track.begin(), track.end());
            at += trackFrames[t];
        }
        // A data track follows one more gap and runs dataFrames frames, so `at` ends at the
        // lead-out after it.
        if (c.dataFrames > 0) {
            starts.push_back(at + gap);
            at += gap + c.dataFrames;
        }
        starts.push_back(at);

        cdtest::ImageDrives drives({folder.path("disc.nrg")});
        cdtest::OpenDrive open(drive);
        ASSERT_NE(open.handle(), 0u);
        const cdtest::Toc toc = cdtest::readToc(open.handle());
        ASSERT_TRUE(toc.ok);
        EXPECT_EQ(toc.starts, starts);
        CDToc raw{};
        ASSERT_EQ(ReadTOC(open.handle(), &raw), 1);
        // Only the data-track entry, the one past the audio tracks, is expected to have the 0x04
        // control bit set.
        for (std::size_t t = 0; t + 1 < starts.size(); ++t)
            EXPECT_EQ((raw.entries[t].addressControl & 0x04) != 0, t >= trackFrames.size()) << "track " << t + 1;

        // The whole disc reads up to the data track, where reads stop.
        const cdtest::ReadResult read = cdtest::readFrames(open.handle(), 0, at);
        // Reading to the lead-out returns the audio, plus the gap frames before the data track
        // when one exists, and nothing of the data track.
        ASSERT_EQ(read.audio.size(), audio.size() + (c.dataFrames > 0 ? std::size_t(gap) * CD_FRAME_BYTES : 0));
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), read.audio.begin()));
        // When dataFrames > 0 the last frame belongs to the data track, so reading it gives 0
        // frames; otherwise it gives 1.
        EXPECT_EQ(cdtest::readOnce(open.handle(), at - 1, 1).frameCount, c.dataFrames > 0 ? 0u : 1u);
    }
}

TEST(NrgImage, PregapStoredBeforeATrackIsTheTailOfTheTrackBefore)
{
    const std::uint64_t f = CD_FRAME_BYTES;
    // Track 1: two seconds of pregap before block 0, then 10 frames; track 2: 4 frames of
    // pregap, then 5 frames.
    const Bytes sectors = cdtest::concat({Bytes(150 * f, 0x77), frames(10), cdimage::expectedTrackBytes(1, 0, 9)});
    // Block 0 is byte 150 f. Track 2's index 1 at 164 f becomes block 14 and its end at 169 f
    // becomes lead-out 19. Its pregap from 160 f to 164 f is blocks 10 to 13, which hold the first
    // 4 of the 9 frames written for it.
    const Bytes file = image(sectors, {daoTable({{0, 150 * f, 160 * f}, {160 * f, 164 * f, 169 * f}}), END});
    const Reading r = parse(file);
    ASSERT_TRUE(r.result.ok) << r.result.error;
    ASSERT_EQ(r.result.layout.tracks.size(), 2u);
    EXPECT_EQ(r.result.layout.tracks[1].start, 14u);
    EXPECT_EQ(r.result.layout.leadOut, 19u);

    cdtest::ImageFolder folder;
    folder.write("pregap.nrg", file);
    const int drive = firstImageDrive();
    cdtest::ImageDrives drives({folder.path("pregap.nrg")});
    cdtest::OpenDrive open(drive);
    const cdtest::ReadResult read = cdtest::readFrames(open.handle(), 0, 19);
    // Reading all 19 blocks yields every stored byte after the 150-frame pregap, with track 2's
    // pregap in its place.
    EXPECT_TRUE(read.audio == Bytes(sectors.begin() + 150 * f, sectors.end()));
}

TEST(NrgImage, ATruncatedImageIsRefusedWithItsReason)
{
    cdtest::ImageFolder folder;
    ASSERT_TRUE(cdimage::writeNrgImage(folder.path("whole.nrg"), {40}));
    std::string error;
    ASSERT_NE(cdaudio::openDiscImage(folder.path("whole.nrg"), &error), nullptr) << error;
    // Cut in the middle of the audio: the footer is gone.
    std::ifstream in(folder.path("whole.nrg"), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Halving the 40-frame image cuts into its audio, so the last bytes hold no footer.
    bytes.resize(bytes.size() / 2);
    folder.write("cut.nrg", bytes);
    EXPECT_EQ(cdaudio::openDiscImage(folder.path("cut.nrg"), &error), nullptr);
    EXPECT_NE(error.find("cut.nrg"), std::string::npos) << error;
    EXPECT_NE(error.find("footer"), std::string::npos) << error;

    // A sparse file of 50 GB whose footer points at byte 0: refused from its first chunk
    // header, without reading or holding the gigabytes.
    const std::string sparse = folder.path("sparse.nrg");
    folder.write("sparse.nrg", {});
    // The file is sized 12 bytes short of 50 << 30, so appending the 12-byte footer with offset 0
    // brings it to exactly that size.
    std::filesystem::resize_file(sparse, (std::uint64_t(50) << 30) - 12);
    {
        std::ofstream out(sparse, std::ios::binary | std::ios::app);
        const char footer[12] = {'N', 'E', 'R', '5', 0, 0, 0, 0, 0, 0, 0, 0};
        out.write(footer, sizeof footer);
    }
    ASSERT_EQ(std::filesystem::file_size(sparse), std::uint64_t(50) << 30);
    EXPECT_EQ(cdaudio::openDiscImage(sparse, &error), nullptr);
    // The message places the fault at byte 0, the first chunk header the footer points to.
    EXPECT_NE(error.find("byte 0: broken chunk chain"), std::string::npos) << error;
}
