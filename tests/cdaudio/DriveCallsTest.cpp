// The drive calls over generated cue/bin images: drive list, handles, TOC and reads.

#include "DiscFixture.h"
#include "tools/CdImageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>

#include <fcntl.h>
#include <unistd.h>

using namespace cdtest;

namespace {

// Real drives come first in the list; a machine may have some.
int realDriveCount()
{
    // Computed once, with ORVANE_CD_IMAGES set to an empty list for the duration, so the count
    // holds only drives that are not images. Every test indexes its image drives from this number.
    static const int count = [] {
        ImageDrives none({});
        CDDriveList list{};
        list.capacity = CD_MAX_DRIVES;
        return GetCDList(&list);
    }();
    return count;
}

std::string makeImage(const ImageFolder& folder, const std::string& name, const std::vector<std::uint32_t>& frames)
{
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. The path is returned even when writing failed, so the test then fails on that image.
    EXPECT_TRUE(cdimage::writeCueBinImage(folder.path(name), frames, cdimage::Pattern::Tone, &error)) << error;
    return folder.path(name);
}

}  // namespace

TEST(DriveList, ImagesFollowTheRealDrivesInTheirOrder)
{
    const int real = realDriveCount();
    ImageFolder folder;
    const std::string a = makeImage(folder, "alpha.cue", {75});
    const std::string b = makeImage(folder, "beta.cue", {75});
    const std::string c = makeImage(folder, "gamma.cue", {75});
    // Empty entries are skipped and an image named twice is one drive.
    ImageDrives drives({c, "", a, b, c});

    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    // Three drives, not five: c, "", a, b, c gives gamma, alpha and beta after the real drives.
    ASSERT_EQ(GetCDList(&list), real + 3);
    ASSERT_EQ(list.count, real + 3);
    const char* names[] = {"gamma.cue", "alpha.cue", "beta.cue"};
    const std::string paths[] = {c, a, b};
    for (int i = 0; i < 3; ++i) {
        const CDDriveEntry& entry = list.entries[real + i];
        EXPECT_STREQ(entry.identification, names[i]);
        // Each image's host adapter equals its position in the whole list.
        EXPECT_EQ(entry.hostAdapter, real + i);
        EXPECT_EQ(CDDrivePath(real + i), paths[i]);
    }
    EXPECT_EQ(CDDrivePath(real + 3), "");
    EXPECT_EQ(CDDrivePath(-1), "");

    // The caller's capacity bounds the list.
    CDDriveList small{};
    // A capacity of real + 1 leaves room for the real drives and gamma only. The entry after them
    // stays zero from the value-initialisation of small.
    small.capacity = std::uint8_t(real + 1);
    EXPECT_EQ(GetCDList(&small), real + 1);
    EXPECT_EQ(small.entries[real + 1].identification[0], '\0');
}

TEST(DriveList, NoMoreThanEightDrivesAndLongNamesCut)
{
    const int real = realDriveCount();
    ImageFolder folder;
    // 84 characters; the identification is expected to hold the first 64 of them.
    const std::string longName = std::string(80, 'n') + ".cue";
    std::vector<std::string> images;
    // None of these ten files is written, yet the list is still expected to fill up to
    // CD_MAX_DRIVES.
    for (int i = 0; i < 10; ++i)
        images.push_back(folder.path("disc" + std::to_string(i) + ".cue"));
    images[0] = folder.path(longName);
    ImageDrives drives(images);
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    EXPECT_EQ(GetCDList(&list), CD_MAX_DRIVES);
    // The name check only holds when there are no real drives, since otherwise entry 0 is a real
    // drive.
    if (real == 0) {
        EXPECT_EQ(std::string(list.entries[0].identification), longName.substr(0, 64));
    }
}

TEST(DriveList, AddedImagesComeLastOnceEach)
{
    const int real = realDriveCount();
    ImageFolder folder;
    const std::string a = makeImage(folder, "a.cue", {75});
    const std::string b = makeImage(folder, "b.cue", {75});
    folder.writeText("broken.cue", "this is no cue sheet\n");
    ImageDrives drives({a});

    int index = -1;
    // a came from the environment at index real, so b lands after it at real + 1.
    ASSERT_TRUE(AddCDImage(b.c_str(), &index));
    EXPECT_EQ(index, real + 1);
    ASSERT_TRUE(AddCDImage(a.c_str(), &index));  // already there from the environment
    EXPECT_EQ(index, real);
    // Adding b again returns its existing index rather than creating a new drive.
    ASSERT_TRUE(AddCDImage(b.c_str(), &index));
    EXPECT_EQ(index, real + 1);
    // A file that is not a cue sheet, a path that does not exist and a null path all fail.
    EXPECT_FALSE(AddCDImage(folder.path("broken.cue").c_str(), &index));
    EXPECT_FALSE(AddCDImage(folder.path("missing.cue").c_str(), &index));
    EXPECT_FALSE(AddCDImage(nullptr, &index));

    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    ASSERT_EQ(GetCDList(&list), real + 2);
    EXPECT_STREQ(list.entries[real + 1].identification, "b.cue");
    // Forgetting drops only b. a stays because it comes from the environment, so the count falls
    // to real + 1.
    ForgetCDImages();
    EXPECT_EQ(GetCDList(&list), real + 1);
}

TEST(DriveHandles, EachOpenDriveHasItsOwnHandleUntilClosed)
{
    const int real = realDriveCount();
    ImageFolder folder;
    ImageDrives drives({makeImage(folder, "one.cue", {100}), makeImage(folder, "two.cue", {200, 300})});

    OpenDrive one(real), two(real + 1);
    ASSERT_NE(one.handle(), 0u);
    ASSERT_NE(two.handle(), 0u);
    EXPECT_NE(one.handle(), two.handle());
    // A single 100-frame track gives start 0 and the lead-out at 100. Tracks of 200 and 300 frames
    // give 0, 200 and 500.
    EXPECT_EQ(readToc(one.handle()).starts, (std::vector<std::uint32_t>{0, 100}));
    EXPECT_EQ(readToc(two.handle()).starts, (std::vector<std::uint32_t>{0, 200, 500}));

    CDHandleRequest request{};
    request.size = sizeof request;
    request.version = 1;
    request.hostAdapter = std::uint8_t(real);
    // Only the host adapter is set besides size and version, with target and lun left zero, and
    // that is enough to get a handle.
    const HCDROM closed = GetCDHandle(&request);
    ASSERT_NE(closed, 0u);
    EXPECT_EQ(CloseCDHandle(closed), 1);
    // The second close returns 0, and every call on the closed handle then fails or delivers
    // nothing.
    EXPECT_EQ(CloseCDHandle(closed), 0);
    EXPECT_FALSE(readToc(closed).ok);
    EXPECT_EQ(readOnce(closed, 0, 1).frameCount, 0u);
    EXPECT_EQ(ModifyCDParms(closed, CDP_MSF, 0), 0);

    // A request for a drive that is not in the list, or a null request, gets no handle.
    CDHandleRequest beyond{};
    beyond.hostAdapter = std::uint8_t(real + 2);
    EXPECT_EQ(GetCDHandle(&beyond), 0u);
    EXPECT_EQ(GetCDHandle(nullptr), 0u);
    // Null result buffers are refused with 0 even on a handle that is otherwise valid.
    EXPECT_EQ(ReadTOC(one.handle(), nullptr), 0);
    EXPECT_EQ(ReadCDAudioLBA(one.handle(), nullptr), 0);
}

TEST(DriveToc, TwelveTrackImageGivesBlockStartsAndLeadOut)
{
    // Track lengths in frames, down to a single frame. The expected starts are their running sums:
    // 0, 15000, 15013, 15073 and so on, with the lead-out at 20504.
    const std::vector<std::uint32_t> frames = {15000, 13, 60, 750, 1, 2, 3, 100, 25, 24, 26, 4500};
    const int real = realDriveCount();
    ImageFolder folder;
    ImageDrives drives({makeImage(folder, "twelve.cue", frames)});
    OpenDrive drive(real);
    ASSERT_NE(drive.handle(), 0u);
    // Block addressing is switched on first, so the starts that readToc decodes are plain block
    // numbers.
    ASSERT_EQ(ModifyCDParms(drive.handle(), CDP_MSF, 0), 1);

    const Toc toc = readToc(drive.handle());
    ASSERT_TRUE(toc.ok);
    EXPECT_EQ(toc.first, 1);
    EXPECT_EQ(toc.last, 12);
    std::vector<std::uint32_t> starts = {0};
    for (std::uint32_t f : frames)
        starts.push_back(starts.back() + f);
    EXPECT_EQ(toc.starts, starts);
    std::vector<std::uint8_t> numbers(12);
    std::iota(numbers.begin(), numbers.end(), 1);
    // The lead-out entry after the twelve tracks carries the number 0xAA.
    numbers.push_back(0xAA);
    EXPECT_EQ(toc.numbers, numbers);

    CDToc raw{};
    ASSERT_EQ(ReadTOC(drive.handle(), &raw), 1);
    // Bit 0x04 of addressControl marks a data track; the layout test checks it both ways.
    EXPECT_EQ(raw.entries[0].addressControl & 0x04, 0) << "audio tracks are not marked as data";
    // Big-endian start address: track 2 starts at block 15000 = 0x3A98.
    const std::uint8_t track2[4] = {0x00, 0x00, 0x3A, 0x98};
    EXPECT_EQ(std::memcmp(raw.entries[1].startAddress, track2, 4), 0);

    // Minute/second/frame addressing counts the two-second lead-in: 15150 = 3:22.00.
    ASSERT_EQ(ModifyCDParms(drive.handle(), CDP_MSF, 1), 1);
    ASSERT_EQ(ReadTOC(drive.handle(), &raw), 1);
    const std::uint8_t track2Msf[4] = {0, 3, 22, 0};
    EXPECT_EQ(std::memcmp(raw.entries[1].startAddress, track2Msf, 4), 0);
    EXPECT_EQ(ModifyCDParms(drive.handle(), 99, 0), 0) << "unknown parameters are refused";
}

TEST(DriveReads, ChunksOfTwentyFiveFramesAreBitExact)
{
    // Includes a track of no frames and lengths on either side of 25. The chunk count is ceil(f /
    // 25): 60 gives 3, 200 gives 8, 0 gives 0, and 51 gives 3 with a last chunk of 51 - 50 = 1
    // frame.
    const std::vector<std::uint32_t> frames = {60, 13, 1, 200, 0, 25, 51};
    const int real = realDriveCount();
    ImageFolder folder;
    ImageDrives drives({makeImage(folder, "chunks.cue", frames)});
    OpenDrive drive(real);
    const Toc toc = readToc(drive.handle());
    ASSERT_TRUE(toc.ok);
    ASSERT_EQ(toc.starts.size(), frames.size() + 1);

    for (std::size_t t = 0; t < frames.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1));
        // Each track's length comes from the TOC as the difference between its start and the next
        // one.
        const ReadResult read = readFrames(drive.handle(), toc.starts[t], toc.starts[t + 1] - toc.starts[t]);
        EXPECT_TRUE(read.audio == cdimage::expectedTrackBytes(int(t), 0, frames[t]));
        const std::uint32_t chunks = (frames[t] + 24) / 25;
        ASSERT_EQ(read.chunkFrames.size(), chunks);
        if (chunks > 0) {
            EXPECT_EQ(read.chunkFrames.back(), frames[t] - 25 * (chunks - 1));
        }
    }
    // The 60-frame track comes as 25, 25 and 10 frames.
    EXPECT_EQ(readFrames(drive.handle(), 0, 60).chunkFrames, (std::vector<std::uint32_t>{25, 25, 10}));

    // A read across a track boundary carries on into the next track.
    std::vector<std::uint8_t> across;
    // Frames 58 and 59 end the 60-frame first track, so the four frames are two from each track.
    ASSERT_EQ(readOnce(drive.handle(), 58, 4, &across).frameCount, 4u);
    EXPECT_TRUE(across == concat({cdimage::expectedTrackBytes(0, 58, 2), cdimage::expectedTrackBytes(1, 0, 2)}));
}

TEST(DriveReads, ReadsOutsideTheDiscDeliverNothing)
{
    const int real = realDriveCount();
    ImageFolder folder;
    ImageDrives drives({makeImage(folder, "short.cue", {30, 20})});
    OpenDrive drive(real);
    ASSERT_NE(drive.handle(), 0u);

    // The disc is 50 frames (30 + 20), so the lead-out is at block 50. A read from 40 reaches it
    // after 10 frames, and a buffer for 3 frames caps a 25-frame request at 3.
    struct Case {
        const char* what;
        std::uint32_t start, frames, capacityFrames, wantFrames;
    } cases[] = {
        {"at the lead-out", 50, 25, 25, 0},
        {"far beyond", 0xFFFFFFF0u, 25, 25, 0},
        {"reaching past the lead-out", 40, 25, 25, 10},
        {"no frames asked", 0, 0, 25, 0},
        {"buffer smaller than asked", 0, 25, 3, 3},
        {"buffer of no frames", 0, 25, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight spare bytes of 0xEE after the capacity catch any write past it.
        std::vector<std::uint8_t> buffer(sizeof(CDReadBufferHeader) + std::size_t(c.capacityFrames) * CD_FRAME_BYTES + 8, 0xEE);
        auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
        std::memset(header, 0, sizeof *header);
        header->startFrame = c.start;
        header->frameCount = c.frames;
        header->capacity = c.capacityFrames * CD_FRAME_BYTES;
        // A non-zero length before the call shows that the call sets length even when it delivers
        // nothing.
        header->length = 12345;
        const int result = ReadCDAudioLBA(drive.handle(), header);
        // The call returns 1 only when it delivered some frames.
        EXPECT_EQ(result, c.wantFrames > 0 ? 1 : 0);
        EXPECT_EQ(header->frameCount, c.wantFrames);
        EXPECT_EQ(header->length, c.wantFrames * CD_FRAME_BYTES);
        EXPECT_EQ(header->dataOffset, 0);
        // Nothing is written past the buffer's capacity.
        for (std::size_t i = buffer.size() - 8; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE);
    }
}

TEST(DriveReads, BrokenOrVanishedImagesFailWithoutCrashing)
{
    ImageFolder folder;
    const std::string good = makeImage(folder, "good.cue", {40, 40});
    folder.writeText("nobin.cue", "FILE \"nowhere.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    // Eighteen bytes with embedded NULs, so the length is given explicitly.
    folder.writeText("garbage.cue", std::string("\x00\x01\x02 binary junk \xFF\xFE", 18));
    folder.writeText("empty.cue", "");
    folder.writeText("notrack.cue", "FILE \"good.bin\" BINARY\n");
    folder.writeText("noindex.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                    "TRACK 02 AUDIO\nTITLE \"x\"\n");
    folder.writeText("beyond.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 00:02:00\n");
    folder.writeText("flac.cue", "FILE \"song.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    folder.writeText("song.flac", "fLaC" + std::string(5000, '\x01'));
    folder.writeText("mono.cue", "FILE \"mono.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    std::vector<std::uint8_t> mono = waveFile(std::vector<std::uint8_t>(5000, 1));
    // Byte 22 of the WAVE header is the channel count: the 12-byte RIFF header, the 8-byte fmt
    // chunk header and the 2-byte format code come before it.
    mono[22] = 1;  // one channel
    folder.write("mono.wav", mono);
    // Layouts longer than any CD: a small image must not turn into tracks of gigabytes.
    folder.writeText("postgap.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 420:00:00\n");
    folder.writeText("pregaps.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nPREGAP 9999:59:74\nINDEX 01 00:00:00\n");
    folder.writeText("silence.toc", "CD_DA\nTRACK AUDIO\nSILENCE 101:00:00\n");
    folder.writeText("broken.nrg", std::string(100, '\0') + "NER5" + std::string(7, '\0') + "\x05");
    // A directory that carries a sheet's name.
    std::filesystem::create_directory(folder.path("folder.cue"));
    struct Case {
        const char* name;
        const char* reason;  // part of the refusal the layer keeps for the programs
    } cases[] = {
        {"nobin.cue", "missing audio file nowhere.bin"},
        {"garbage.cue", "no track"},
        {"empty.cue", "no track"},
        {"notrack.cue", "no track"},
        {"noindex.cue", "line 4: track 2 has no INDEX 01"},
        {"beyond.cue", "track 2 starts beyond the end of its file"},
        {"folder.cue", "cannot be read"},
        {"missing.cue", "cannot be read"},
        {"flac.cue", "FLAC audio cannot be read"},
        {"mono.cue", "mono.wav: "},
        {"postgap.cue", "longer than any CD can be (over 100 minutes)"},
        {"pregaps.cue", "longer than any CD can be (over 100 minutes)"},
        {"silence.toc", "longer than any CD can be (over 100 minutes)"},
        {"broken.nrg", "byte 5: broken chunk chain"},
    };
    const int real = realDriveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(c.name);
        ImageDrives drives({path});
        OpenDrive drive(real);
        // Either no handle is given or the TOC read fails; both count as refusing the image.
        EXPECT_FALSE(drive.handle() != 0 && readToc(drive.handle()).ok);
        if (drive.handle()) {
            EXPECT_EQ(readOnce(drive.handle(), 0, 25).frameCount, 0u);
        }
        const std::string refusal = CDImageRefusal(path);
        // Every refusal must start with the path followed by ": ", and must contain the case's
        // reason.
        EXPECT_EQ(refusal.rfind(path + ": ", 0), 0u) << refusal;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }

    // A refusal is kept for the image's path, whichever way it is spelt, until it opens.
    const std::string relative = std::filesystem::relative(folder.path("noindex.cue")).string();
    int index = -1;
    EXPECT_FALSE(AddCDImage(relative.c_str(), &index));
    EXPECT_NE(CDImageRefusal(folder.path("noindex.cue")).find("line 4"), std::string::npos);
    folder.writeText("noindex.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    // Once the sheet is valid the add succeeds and the refusal is cleared, checked here through
    // the relative spelling.
    EXPECT_TRUE(AddCDImage(relative.c_str(), &index));
    EXPECT_EQ(CDImageRefusal(relative), "");
    // Drops the added image before the next ImageDrives is set up.
    ForgetCDImages();

    // The audio file shrinks while the image is open: the lost frames are not read, and the
    // read says so.
    ImageDrives drives({good});
    OpenDrive drive(real);
    ASSERT_TRUE(readToc(drive.handle()).ok);
    // good.bin held 80 frames. Cut to 50, it leaves nothing for a read of frames 60 to 69.
    std::filesystem::resize_file(folder.path("good.bin"), 50 * CD_FRAME_BYTES);
    EXPECT_EQ(readOnce(drive.handle(), 60, 10).frameCount, 0u);
    std::filesystem::remove(folder.path("good.bin"));
    // After the file is removed, a fresh handle on the same drive gives no usable TOC.
    OpenDrive reopened(real);
    EXPECT_FALSE(reopened.handle() != 0 && readToc(reopened.handle()).ok);
}

TEST(DriveList, LibraryWarningsStayOffTheTerminal)
{
    // libcdio complains on the terminal about files it cannot open; the user sees results
    // instead.
    ImageFolder folder;
    folder.write("junk.nrg", std::vector<std::uint8_t>(3000, 0x5A));
    const std::string capture = folder.path("terminal.txt");
    const int file = open(capture.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // Buffered output is flushed before the swap so that it is not captured, and again afterwards
    // so that anything the calls printed reaches the file.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the original stdout and stderr, used to restore them once both adds are done.
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(file, 1);
    dup2(file, 2);
    int index = -1;
    const bool missing = AddCDImage(folder.path("missing.nrg").c_str(), &index);
    const bool junk = AddCDImage(folder.path("junk.nrg").c_str(), &index);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(file);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(junk);
    // Nothing at all may have reached the captured terminal from either failed add.
    EXPECT_EQ(std::filesystem::file_size(capture), 0u);
}
