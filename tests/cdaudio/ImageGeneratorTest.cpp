// orvane-make-cd-image as users and scripts run it, and the library behind it.

#include "DiscFixture.h"
#include "cdaudio/DiscSource.h"
#include "tools/CdImageWriter.h"
#include "tools/NrgImageWriter.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace cdtest;

namespace {

// exitCode stays -1 when the process did not end normally.
struct GeneratorRun {
    int exitCode = -1;
    std::string errors;
};

GeneratorRun runGenerator(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/orvane-make-cd-image"), arguments);
    // Waits at most 120000 ms, two minutes. The standard error text is kept so that failures can
    // print it.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file as bytes, read in binary so that CRLF line ends are compared exactly as
    // written.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ImageGenerator, WritesTheCueSheetAndKnownAudio)
{
    ImageFolder folder;
    const std::string cue = folder.path("disc.cue");
    // Frames 10, 0, 5 and 4500 give INDEX 01 times that are running sums: 0, 10, 10 and 15 frames.
    // The empty second track therefore shares the third track's start.
    const GeneratorRun run = runGenerator({"--frames", "10,0,5,4500", "--pattern", "counter", QString::fromStdString(cue)});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(readText(cue), "REM Orvane test disc\r\nFILE \"disc.bin\" BINARY\r\n"
                             "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                             "  TRACK 02 AUDIO\r\n    INDEX 01 00:00:10\r\n"
                             "  TRACK 03 AUDIO\r\n    INDEX 01 00:00:10\r\n"
                             "  TRACK 04 AUDIO\r\n    INDEX 01 00:00:15\r\n");
    const std::string bin = readText(folder.path("disc.bin"));
    // The empty track 2 adds no bytes, so the bin holds tracks 1, 3 and 4 back to back.
    const std::vector<std::uint8_t> want =
        concat({cdimage::expectedTrackBytes(0, 0, 10, cdimage::Pattern::Counter),
                cdimage::expectedTrackBytes(2, 0, 5, cdimage::Pattern::Counter),
                cdimage::expectedTrackBytes(3, 0, 4500, cdimage::Pattern::Counter)});
    EXPECT_TRUE(std::vector<std::uint8_t>(bin.begin(), bin.end()) == want);
    EXPECT_EQ(filesIn(folder.path("")), (std::vector<std::string>{"disc.bin", "disc.cue"}));
}

TEST(ImageGenerator, PatternsTellTracksAndPositionsApart)
{
    // Tone: the right channel counts samples from the track's start, offset per track.
    const std::vector<std::int16_t> tone = cdimage::expectedTrackAudio(2, 1, 1);
    // Frame 1 starts at sample 588 (2352 bytes / 4 bytes per stereo sample), and tone[1] is that
    // sample's right channel with the track offset 2 × 4099 added. tone[3] is the next sample.
    EXPECT_EQ(std::uint16_t(tone[1]), std::uint16_t(2 * 4099 + 588));
    EXPECT_EQ(std::uint16_t(tone[3]), std::uint16_t(2 * 4099 + 589));
    EXPECT_NE(cdimage::expectedTrackAudio(0, 0, 1)[100], cdimage::expectedTrackAudio(1, 0, 1)[100]);
    // Counter: sample number + track x 2^24, low half left, high half right.
    const std::vector<std::int16_t> counter = cdimage::expectedTrackAudio(1, 200, 1, cdimage::Pattern::Counter);
    // 200 × 588 + 2^24 = 16894816; its low half, 52064, goes left and its high half, 257, goes
    // right.
    const std::uint32_t n = 200 * 588 + (1u << 24);
    EXPECT_EQ(std::uint16_t(counter[0]), std::uint16_t(n));
    EXPECT_EQ(std::uint16_t(counter[1]), std::uint16_t(n >> 16));
    // Little-endian bytes of the same samples.
    const std::vector<std::uint8_t> bytes = cdimage::expectedTrackBytes(1, 200, 1, cdimage::Pattern::Counter);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, int(std::uint16_t(counter[0])));
    const std::vector<std::int16_t> quiet = cdimage::expectedTrackAudio(0, 0, 2, cdimage::Pattern::Silence);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](std::int16_t s) { return s == 0; }));
    // 15000 frames are 200 s, so 3:20:00. Minutes are not capped at two digits, so 100 minutes and
    // 1 frame print as 100:00:01.
    EXPECT_EQ(cdimage::cueTime(15000), "03:20:00");
    EXPECT_EQ(cdimage::cueTime(13), "00:00:13");
    EXPECT_EQ(cdimage::cueTime(100 * 4500 + 1), "100:00:01");
}

TEST(ImageGenerator, RefusesBadRequestsAndLeavesNothingBehind)
{
    ImageFolder folder;
    const QString out = QString::fromStdString(folder.path("x.cue"));
    struct Case {
        QStringList arguments;
        // 2 is for requests that cannot be parsed. 1 is for well-formed requests the generator
        // turns down: no frames, over 450000 frames (100 minutes), 100 tracks, a .bin output name
        // or an unwritable folder.
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--frames"}, 2},
        {{"--frames", "10,,5", out}, 2},
        {{"--frames", "ten", out}, 2},
        {{"--frames", "-5", out}, 2},
        {{"--frames", "99999999999", out}, 2},
        {{"--pattern", "noise", out}, 2},
        {{"--bogus", out}, 2},
        {{out, out}, 2},
        {{"--frames", "0", out}, 1},
        {{"--frames", "450001", out}, 1},
        {{"--frames", QString("1,").repeated(99) + "1", out}, 1},
        {{QString::fromStdString(folder.path("x.bin"))}, 1},
        {{"/proc/no-such-folder/x.cue"}, 1},
        {{"--nrg", "dvd", out}, 2},
        {{"--nrg", "dao", "--data", "x", out}, 2},
        {{"--nrg", "tao", "--frames", "0", out}, 1},
        {{"--nrg", "dao", "--frames", "450001", out}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const GeneratorRun run = runGenerator(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_FALSE(run.errors.empty());
        // Each refused request must print something and leave the folder empty.
        EXPECT_TRUE(filesIn(folder.path("")).empty());
    }
}

TEST(ImageGenerator, WritesNeroImagesFromTheCommandLine)
{
    ImageFolder folder;
    const std::string nrg = folder.path("disc.nrg");
    // tao-old with 3 data frames after tracks of 10 and 5 frames. The image is read back through
    // openDiscImage, not through the drive calls.
    const GeneratorRun run = runGenerator({"--nrg", "tao-old", "--data", "3", "--frames", "10,5", QString::fromStdString(nrg)});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(filesIn(folder.path("")), (std::vector<std::string>{"disc.nrg"}));
    std::string error;
    const std::unique_ptr<cdaudio::DiscSource> image = cdaudio::openDiscImage(nrg, &error);
    ASSERT_NE(image, nullptr) << error;
    cdaudio::DiscLayout layout;
    ASSERT_TRUE(image->readLayout(layout));
    ASSERT_EQ(layout.tracks.size(), 3u);
    // Track 2 starts after the 10 frames of track 1 plus the TAO_GAP_FRAMES gap, and the data
    // track comes third.
    EXPECT_EQ(layout.tracks[1].start, 10 + cdimage::TAO_GAP_FRAMES);
    EXPECT_FALSE(layout.tracks[2].audio);
    std::vector<std::uint8_t> frames(5 * CD_FRAME_BYTES);
    ASSERT_EQ(image->readAudio(layout.tracks[1].start, 5, frames.data()), 5u);
    EXPECT_TRUE(frames == cdimage::expectedTrackBytes(1, 0, 5));
}

TEST(ImageGenerator, DemoDiscHasFiveAudibleTracks)
{
    ImageFolder folder;
    const std::string cue = folder.path("demo/demo.cue");
    const GeneratorRun run = runGenerator({"--demo", QString::fromStdString(cue)});
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    // The real drive count is taken here with an empty image list, so the demo image is the next
    // drive.
    const int real = [&] {
        ImageDrives none({});
        return GetCDList(&list);
    }();
    ImageDrives drives({cue});
    OpenDrive drive(real);
    const Toc toc = readToc(drive.handle());
    ASSERT_TRUE(toc.ok);
    ASSERT_EQ(toc.last, 5);
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1));
        const std::uint32_t frames = toc.starts[t + 1] - toc.starts[t];
        // Each track lasts 10 to 40 seconds, which is 750 to 3000 frames.
        EXPECT_GE(frames, 10u * 75);
        EXPECT_LE(frames, 40u * 75);
        // A second from the middle of the track is clearly audible, not silence or noise-free DC.
        const ReadResult read = readFrames(drive.handle(), toc.starts[t] + frames / 2, 75);
        ASSERT_EQ(read.audio.size(), 75u * CD_FRAME_BYTES);
        double sum = 0;
        // 16-bit little-endian samples of both channels; 75 frames hold 88200 of them.
        for (std::size_t i = 0; i + 1 < read.audio.size(); i += 2) {
            const double s = std::int16_t(read.audio[i] | read.audio[i + 1] << 8);
            sum += s * s;
        }
        const double rms = std::sqrt(sum / double(read.audio.size() / 2));
        // The RMS must lie well above silence and well below the full scale of 32767.
        EXPECT_GT(rms, 1000.0);
        EXPECT_LT(rms, 20000.0);
    }
}
