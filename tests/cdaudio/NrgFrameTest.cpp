// The check that keeps broken Nero images away from libcdio's reader.

#include "cdaudio/NrgFrame.h"

#include "DiscFixture.h"
#include "tools/CdImageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Appends `value` big-endian in its low `bytes` bytes, most significant first. For example,
// put(out, 0x0102, 4) appends 00 00 01 02, and any bits above 8 * bytes are dropped.
void put(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// Builds a chunk from its four name bytes, the declared size in four big-endian bytes, and then
// realSize zero bytes. The two sizes are separate, so a header can claim far more than the chunk
// holds.
Bytes chunk(const char* name, std::uint32_t declaredSize, std::size_t realSize)
{
    Bytes out(name, name + 4);
    put(out, declaredSize, 4);
    out.resize(out.size() + realSize, 0);
    return out;
}

// Audio, then the chunks, then the footer pointing at the first chunk.
Bytes image(const std::vector<Bytes>& chunks, bool version2 = true, std::int64_t shift = 0)
{
    Bytes out(100, 0x33);
    const std::uint64_t first = out.size();
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    // Either footer fills the last 12 bytes: "NER5" with an 8-byte offset, or four zero bytes,
    // "NERO" and a 4-byte offset. The 4-byte form keeps only the low 32 bits of a shifted offset.
    if (version2) {
        out.insert(out.end(), {'N', 'E', 'R', '5'});
        put(out, first + std::uint64_t(shift), 8);
    } else {
        out.insert(out.end(), {0, 0, 0, 0, 'N', 'E', 'R', 'O'});
        put(out, first + std::uint64_t(shift), 4);
    }
    return out;
}

// Hands the in-memory file to nrgFrameIsSound through a read callback. The callback copies what
// lies inside the file, returns a short count at its end and returns 0 past it, then requires that
// the verdict is ok exactly when the error is empty.
bool sound(const Bytes& file)
{
    std::string error;
    const bool ok = cdaudio::nrgFrameIsSound(
        [&](std::uint64_t offset, void* buffer, std::size_t bytes) -> std::size_t {
            if (offset >= file.size())
                return 0;
            const std::size_t n = std::min<std::size_t>(bytes, file.size() - offset);
            std::memcpy(buffer, file.data() + offset, n);
            return n;
        },
        file.size(), error);
    EXPECT_EQ(ok, error.empty()) << error;
    return ok;
}

}  // namespace

TEST(NrgFrame, OnlyAnUnbrokenChunkChainPasses)
{
    const Bytes cuex = chunk("CUEX", 16, 16);
    const Bytes end = chunk("END!", 0, 0);
    // With 100 bytes before the chain, "footer pointing at the footer" shifts by 24 + 8, the CUEX
    // and END! chunks, so the offset 132 lands on the footer itself. "chunk running past the end"
    // declares 0xFFFFFF00 bytes but holds 16. "shorter than a footer" is 4 bytes, less than either
    // 12-byte footer.
    struct Case {
        const char* what;
        Bytes file;
        bool sound;
    } cases[] = {
        {"version 2 footer", image({cuex, chunk("SINF", 4, 4), end}), true},
        {"version 1 footer", image({cuex, end}, false), true},
        {"footer pointing past the end", image({cuex, end}, true, 1000), false},
        {"footer pointing at the footer", image({cuex, end}, true, 24 + 8), false},
        {"huge footer offset", image({cuex, end}, true, std::int64_t(1) << 62), false},
        {"chunk running past the end", image({chunk("CUEX", 0xFFFFFF00u, 16), end}), false},
        {"no END! chunk", image({cuex}), false},
        {"chunk name of binary bytes", image({chunk("\x01\x02\x03\x04", 0, 0), end}), false},
        {"no footer", Bytes(200, 0), false},
        {"shorter than a footer", Bytes{'N', 'E', 'R', '5'}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sound(c.file), c.sound) << c.what;
}

namespace {

Bytes cueEntry(std::uint8_t track, std::uint8_t index, std::int32_t lba)
{
    Bytes out = {0x01, track, index, 0};
    put(out, std::uint32_t(lba), 4);
    return out;
}

Bytes daoTrack(std::uint64_t index0, std::uint64_t index1, std::uint64_t end)
{
    Bytes out(12, 0);  // ISRC
    put(out, CD_FRAME_BYTES, 2);
    put(out, 0x0700, 2);  // audio
    put(out, 0, 2);
    put(out, index0, 8);
    put(out, index1, 8);
    put(out, end, 8);
    return out;
}

}  // namespace

TEST(NrgImage, TocComesThroughAndReadsDeliverTheImageOrNothing)
{
    // Track 1 is 10 frames and track 2 is 5, so the audio is 15 frames long.
    const Bytes audio = cdtest::concat({cdimage::expectedTrackBytes(0, 0, 10), cdimage::expectedTrackBytes(1, 0, 5)});
    // Each cue entry gives a track, an index and a block. Track 2 opens at block 10, and the last
    // entry, 0xAA at block 15, sits where the 15-frame audio ends.
    const Bytes cuex = cdtest::concat({cueEntry(0, 0, -150), cueEntry(1, 0, -150), cueEntry(1, 1, 0),
                                       cueEntry(2, 0, 10), cueEntry(2, 1, 10), cueEntry(0xAA, 1, 15)});
    Bytes dao(14, 0);  // UPC and a pad byte
    put(dao, 0, 2);    // audio disc
    dao.push_back(1);
    dao.push_back(2);
    const std::uint64_t f = CD_FRAME_BYTES;
    dao = cdtest::concat({dao, daoTrack(0, 0, 10 * f), daoTrack(10 * f, 10 * f, 15 * f)});
    Bytes daox;
    // The DAOX body opens with its own size, counting these 4 bytes plus the table that follows.
    put(daox, std::uint32_t(dao.size() + 4), 4);
    daox = cdtest::concat({daox, dao});
    Bytes file = audio;
    for (const auto& [name, body] : {std::pair<const char*, const Bytes&>{"CUEX", cuex}, {"DAOX", daox}}) {
        Bytes c = chunk(name, std::uint32_t(body.size()), 0);
        file = cdtest::concat({file, c, body});
    }
    Bytes sinf = chunk("SINF", 4, 0);
    put(sinf, 2, 4);
    file = cdtest::concat({file, sinf, chunk("END!", 0, 0), Bytes{'N', 'E', 'R', '5'}});
    put(file, audio.size(), 8);

    cdtest::ImageFolder folder;
    folder.write("disc.nrg", file);
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    // GetCDList runs while the image set is empty, and its result is the drive number opened once
    // the image is installed.
    const int real = [&] {
        cdtest::ImageDrives none({});
        return GetCDList(&list);
    }();
    cdtest::ImageDrives drives({folder.path("disc.nrg")});
    cdtest::OpenDrive drive(real);
    const cdtest::Toc toc = cdtest::readToc(drive.handle());
    ASSERT_TRUE(toc.ok);
    // The expected starts 0, 10 and 15 agree with the cue entries and with the DAOX offsets of 0,
    // 10 and 15 frames.
    EXPECT_EQ(toc.starts, (std::vector<std::uint32_t>{0, 10, 15}));
    // A read either hands over the image's audio or reports that it could not.
    std::vector<std::uint8_t> got;
    // Asks for 4 frames from frame 8, which spans the track boundary at frame 10. A full read must
    // equal bytes 8 to 12 frames into the audio.
    const CDReadBufferHeader header = cdtest::readOnce(drive.handle(), 8, 4, &got);
    if (header.frameCount > 0) {
        EXPECT_EQ(header.frameCount, 4u);
        EXPECT_TRUE(got == Bytes(audio.begin() + 8 * CD_FRAME_BYTES, audio.begin() + 12 * CD_FRAME_BYTES));
    } else {
        EXPECT_EQ(header.length, 0u);
    }
}
