// Reading a track of a CD image into a WAV file.
#include "ripper/TrackToWav.h"

#include "TestDiscs.h"
#include "support/TempSettings.h"
#include "tools/CdImageWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using ripper::readTrackToWav;
using ripper::TrackReadRequest;
using ripper::TrackReadResult;
using testsupport::readFile;

namespace {

// Reads a little-endian 32-bit value. In the 44-byte WAV header, offset 4 holds the RIFF size,
// which is the data length plus 36, and offset 40 holds the data length.
std::uint32_t le32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

// An open handle on the one image drive, closed at the end.
class OpenImage {
public:
    // The initializer list sets up m_images before the body runs, so the image drive exists when
    // GetCDList looks for it. The handle opens on the first listed drive's host adapter. The
    // destructor closes the handle before m_images is destroyed.
    explicit OpenImage(const rippertest::TestDisc& disc)
        : m_images({disc.cuePath()})
    {
        CDDriveList list{};
        list.capacity = CD_MAX_DRIVES;
        GetCDList(&list);
        CDHandleRequest request{};
        request.size = sizeof request;
        request.version = 1;
        request.hostAdapter = list.entries[0].hostAdapter;
        handle = GetCDHandle(&request);
    }
    ~OpenImage() { CloseCDHandle(handle); }
    HCDROM handle = 0;

private:
    rippertest::DriveImages m_images;
};

} // namespace

// Track index 1 is 60 frames, read in 25-frame chunks. Progress is scale times frames read over
// 60, truncated: scale 100 gives 41, 83, 100 and scale 40 gives 16, 33, 40. The file is 60 * 2352
// = 141120 data bytes plus the 44-byte header, 141164 in all.
TEST(ReadTrackToWav, SixtyFramesGoInChunksOf25And25And10IntoAnExactCopy)
{
    const rippertest::TestDisc disc({13, 60, 30});
    OpenImage image(disc);
    ASSERT_NE(image.handle, 0u);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("Track-02.wav"));
    testsupport::writeFile(path, QByteArray(500000, 'x'));  // an older, longer file is replaced

    // Both passes write the same path, so the second also overwrites the first pass's output.
    for (int scale : {100, 40}) {
        std::vector<int> progress;
        const bool stop = false;
        const TrackReadResult result = readTrackToWav(image.handle, {path, 60, disc.trackStart(1), scale}, [&] { return stop; },
                                                      [&](int p) { progress.push_back(p); });
        EXPECT_EQ(result, TrackReadResult::Complete);
        // One report per chunk: 25, 50 and 60 frames of 60 read.
        const std::vector<int> expected = scale == 100 ? std::vector<int>{41, 83, 100} : std::vector<int>{16, 33, 40};
        EXPECT_EQ(progress, expected);
        const QByteArray file = readFile(path);
        ASSERT_EQ(file.size(), 141164);
        EXPECT_EQ(le32(file, 40), 141120u);
        EXPECT_EQ(le32(file, 4), 141156u);
        const std::vector<std::uint8_t> audio = cdimage::expectedTrackBytes(1, 0, 60);
        EXPECT_TRUE(file.mid(44) == QByteArray(reinterpret_cast<const char*>(audio.data()), int(audio.size())));
    }
}

// With no frames nothing is read or reported, and the header alone gives 44 bytes, a data length
// of 0 and a RIFF size of 36.
TEST(ReadTrackToWav, ZeroFramesGiveTheHeaderAloneWithSizes0And36)
{
    const rippertest::TestDisc disc({20});
    OpenImage image(disc);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("empty.wav"));
    int reports = 0;
    const bool stop = false;
    EXPECT_EQ(readTrackToWav(image.handle, {path, 0, 0, 100}, [&] { return stop; }, [&](int) { ++reports; }), TrackReadResult::Complete);
    const QByteArray file = readFile(path);
    ASSERT_EQ(file.size(), 44);
    EXPECT_EQ(le32(file, 40), 0u);
    EXPECT_EQ(le32(file, 4), 36u);
    EXPECT_EQ(reports, 0);
}

// The header is written with the full requested length before any chunk, so a stopped file keeps a
// data length of 100 * 2352 however little audio follows it.
TEST(ReadTrackToWav, TheStopFlagEndsTheReadAtTheNextChunkAndLeavesTheFullLengthHeader)
{
    const rippertest::TestDisc disc({100});
    OpenImage image(disc);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("stopped.wav"));

    bool stop = true;  // set before the first chunk: nothing is read
    EXPECT_EQ(readTrackToWav(image.handle, {path, 100, 0, 100}, [&] { return stop; }), TrackReadResult::Stopped);
    QByteArray file = readFile(path);
    ASSERT_EQ(file.size(), 44);
    EXPECT_EQ(le32(file, 40), 100u * 2352);

    stop = false;  // set while the first chunk is reported, as a STOP button would
    // The progress callback sets stop after the first 25-frame chunk, so the stop check before the
    // second chunk ends the file at 44 + 25 * 2352 bytes.
    EXPECT_EQ(readTrackToWav(image.handle, {path, 100, 0, 100}, [&] { return stop; }, [&](int) { stop = true; }),
              TrackReadResult::Stopped);
    file = readFile(path);
    ASSERT_EQ(file.size(), 44 + 25 * 2352);
    EXPECT_EQ(le32(file, 40), 100u * 2352);
}

TEST(ReadTrackToWav, AFailedReadEndsTheTrackAndLeavesNoFile)
{
    const rippertest::TestDisc disc({50});
    OpenImage image(disc);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("failed.wav"));
    const bool stop = false;
    struct Case {
        const char* what;
        HCDROM handle;
        std::uint32_t start;
        std::uint32_t frames;
    };
    const Case cases[] = {
        {"no handle", 0, 0, 50},
        {"past the end of the disc", image.handle, 40000, 50},
        {"running past the lead-out", image.handle, 10, 75},  // the first chunks come, then nothing
    };
    // Every case uses the same path, so each check also shows that nothing was left over from an
    // earlier case.
    for (const Case& c : cases) {
        EXPECT_EQ(readTrackToWav(c.handle, {path, c.frames, c.start, 100}, [&] { return stop; }), TrackReadResult::ReadFailed) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}

TEST(ReadTrackToWav, AFileThatCannotBeCreatedIsReported)
{
    const rippertest::TestDisc disc({10});
    OpenImage image(disc);
    const bool stop = false;
    const QString path = disc.folder() + QStringLiteral("/no such folder/Track-01.wav");
    // The folder does not exist, so the file cannot be opened and nothing appears at the path.
    EXPECT_EQ(readTrackToWav(image.handle, {path, 10, 0, 100}, [&] { return stop; }), TrackReadResult::FileFailed);
    EXPECT_FALSE(QFile::exists(path));
}
