// Whole event sequences of write and erase runs on the image recorder, and what each run
// leaves in the image folder.

#include "WriterFixture.h"

#include "cdwriter/ImageRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

using namespace cdwritertest;
using cdwriter::ImageRecorder;

namespace {

// A compilation of two CD-audio WAVs: 76 blocks (one sample past 75) and 1 block.
class RunEvents : public ::testing::Test {
protected:
    // The first track gets 588 × 75 + 1 stereo frames. At 588 frames to a CD block that is 75 full
    // blocks and one frame more, so it takes 76 blocks. The second track's 100 frames fill part of
    // a single block. Both tracks are inserted, at positions 1 and 2, on the last device in the
    // writer's list.
    void SetUp() override
    {
        first = sources.filePath(QStringLiteral("first.wav"));
        second = sources.filePath(QStringLiteral("second.wav"));
        writeWav(first, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(588 * 75 + 1, 1)));
        writeWav(second, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(100, 2)));
        ASSERT_TRUE(writer.SetActiveDevice(writer.GetDeviceCount() - 1));
        ASSERT_TRUE(writer.InsertAudioTrack(first, 1));
        ASSERT_TRUE(writer.InsertAudioTrack(second, 2));
    }

    // Starts a write, blocks until the writer is idle and returns only the events raised during
    // this call. Each call makes its own EventLog, whose destructor detaches it, so events of an
    // earlier run never leak into the next list.
    QStringList run()
    {
        EventLog log(writer);
        EXPECT_TRUE(writer.WriteDisc());
        writer.WaitUntilIdle();
        EXPECT_FALSE(writer.IsBusy());
        return log.events;
    }

    // The events the fixture's two tracks produce between PreparingToWrite and the ending event.
    // Track 1 reports status at block 75 and again at its last block 76; track 2 reports only at
    // its single block.
    static QStringList writing()
    {
        return {QStringLiteral("TrackWriteStart 1 76"), QStringLiteral("TrackWriteStatus 1 75"),
                QStringLiteral("TrackWriteStatus 1 76"), QStringLiteral("ClosingTrack 1"),
                QStringLiteral("TrackWriteStart 2 1"),   QStringLiteral("TrackWriteStatus 2 1"),
                QStringLiteral("ClosingTrack 2"),        QStringLiteral("ClosingDisc")};
    }

    QTemporaryDir sources;
    QString first;
    QString second;
    // Declared before writer, so the image-folder variable is set before the writer is built and
    // is restored only after the writer is destroyed.
    ImageRecorderDir images;
    cdwriter::TCDWriterXP writer;
};

// A WAV header announcing `frames` CD frames, the data left sparse: a huge compilation that
// costs no disk space.
void writeHugeWav(const QString& path, std::int64_t frames)
{
    writeWav(path, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(1, 3)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const std::int64_t dataBytes = frames * 4;
    ASSERT_TRUE(file.resize(44 + dataBytes));
    const auto put32 = [&](qint64 at, std::uint32_t value) {
        file.seek(at);
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        file.write(bytes, 4);
    };
    put32(4, std::uint32_t(36 + dataBytes));
    put32(40, std::uint32_t(dataBytes));
}

} // namespace

// After a real run the folder holds two files and the disc reads as closed. The second run then
// stops right after PreparingToWrite with a write error and adds no file.
TEST_F(RunEvents, RealRunWritesTheImageAndClosesTheDisc)
{
    EXPECT_EQ(run(), QStringList{QStringLiteral("PreparingToWrite")} + writing() + QStringList{QStringLiteral("WritingComplete")});
    ASSERT_EQ(images.files().size(), 2);
    EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusClosed);
    // A closed disc takes no second compilation.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 3 1028")}));
    EXPECT_EQ(images.files().size(), 2);
}

// A test write raises the same event sequence as a real one, but the image folder stays empty and
// the disc keeps its empty status.
TEST_F(RunEvents, TestRunRaisesEveryEventAndWritesNothing)
{
    writer.SetTestWrite(true);
    EXPECT_EQ(run(), QStringList{QStringLiteral("PreparingToWrite")} + writing() + QStringList{QStringLiteral("WritingComplete")});
    EXPECT_TRUE(images.files().isEmpty());
    EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusEmpty);
}

// With caching on, both tracks are decoded up front, with their block counts 76 and 1, before the
// usual writing events. The last file of the folder by name is read back as the image. The start
// of track 2 must match the pattern it was written from; comparing only want's length skips the
// rest of its block after the 100 frames.
TEST_F(RunEvents, CachedRunDecodesEveryTrackFirst)
{
    writer.SetCacheAudioTracks(true);
    EXPECT_EQ(run(), QStringList({QStringLiteral("PreparingToWrite"), QStringLiteral("CachingTrack 1 76"),
                                  QStringLiteral("CachingTrackStatus 76"), QStringLiteral("CachingTrack 2 1"),
                                  QStringLiteral("CachingTrackStatus 1")})
                         + writing() + QStringList{QStringLiteral("WritingComplete")});
    const std::vector<ReadTrack> tracks = readImage(QDir(images.path()).filePath(images.files().last()));
    ASSERT_EQ(tracks.size(), 2u);
    const std::vector<std::int16_t> want = patternStereo(100, 2);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), tracks[1].samples.begin()));
}

TEST_F(RunEvents, CancelledRunLeavesNoImageAndABlankDisc)
{
    // A track of over an hour (sparse, so it costs no disk space): the Stop always comes while
    // the run is still busy with it, however the threads are scheduled.
    writer.ClearAudioTracks();
    const QString huge = sources.filePath(QStringLiteral("huge.wav"));
    // 300000 blocks at 75 blocks a second is 4000 seconds of audio.
    writeHugeWav(huge, std::int64_t(300000) * 588);
    ASSERT_TRUE(writer.InsertAudioTrack(huge, 1));
    ASSERT_TRUE(writer.InsertAudioTrack(second, 2));

    struct Case {
        const char* name;
        bool cache;
        QStringList events;  // status notices left out: how many come depends on the pace
    };
    const std::vector<Case> cases = {
        // Without a cache every file is decoded once before the first block: a Stop at once ends
        // the run there, before any track is started.
        {"stopped at once", false, {QStringLiteral("PreparingToWrite"), QStringLiteral("WritingCancelled")}},
        {"stopped while caching", true,
         {QStringLiteral("PreparingToWrite"), QStringLiteral("CachingTrack 1 300000"), QStringLiteral("WritingCancelled")}},
    };
    for (const Case& c : cases) {
        writer.SetCacheAudioTracks(c.cache);
        EventLog log(writer);
        QMetaObject::Connection stop;
        // The Stop is made from the slot on the first caching status, and the loop delivers events
        // in 50 ms slices until the writer is no longer busy. The connection is dropped afterwards
        // so it cannot cancel a later case.
        if (c.cache) {
            // As a user would: Stop pressed when the first progress shows.
            stop = QObject::connect(&writer, &cdwriter::TCDWriterXP::OnCachingTrackStatus, [&] { writer.CancelWrite(); });
            ASSERT_TRUE(writer.WriteDisc());
            while (writer.IsBusy())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QObject::disconnect(stop);
        } else {
            // Without a cache the cancel follows WriteDisc at once, so it lands before any track
            // is started.
            ASSERT_TRUE(writer.WriteDisc());
            writer.CancelWrite();
            writer.WaitUntilIdle();
        }
        QStringList events = log.events;
        // Every notice whose name contains Status is dropped, which covers both CachingTrackStatus
        // and TrackWriteStatus.
        events.removeIf([](const QString& e) { return e.contains(QLatin1String("Status")); });
        EXPECT_EQ(events, c.events) << c.name;
        // A cancelled run must leave no file in the folder and a blank disc; on failure the
        // folder's contents are printed.
        EXPECT_TRUE(images.files().isEmpty()) << c.name << ": " << images.files().join(", ").toStdString();
        EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusEmpty) << c.name;
    }
}

// The second source is damaged after it was inserted at 100 frames: once deleted, once rewritten
// with only 50 frames. Both fail the run with a file error naming second.wav, and leave no file
// and a blank disc.
TEST_F(RunEvents, SourceThatVanishesOrChangesFailsTheRunWithAFileError)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
        QStringList events;
    };
    const std::vector<Case> cases = {
        {"deleted", [](const QString& path) { QFile::remove(path); },
         {QStringLiteral("PreparingToWrite"), QStringLiteral("TrackFileError 0 second.wav"), QStringLiteral("WriteError 2 0")}},
        {"cut short",
         [](const QString& path) { writeWav(path, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(50, 2))); },
         {QStringLiteral("PreparingToWrite"), QStringLiteral("TrackFileError 1 second.wav"), QStringLiteral("WriteError 2 0")}},
    };
    for (const Case& c : cases) {
        // Rewritten whole before every case, so each case starts from the intact 100-frame file
        // the fixture inserted.
        writeWav(second, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(100, 2)));
        c.damage(second);
        EXPECT_EQ(run(), c.events) << c.name;
        EXPECT_TRUE(images.files().isEmpty()) << c.name;
        EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusEmpty) << c.name;
    }
}

TEST_F(RunEvents, WithoutACacheADamagedFileFailsWithItsNameBeforeTheFirstBlock)
{
    // An MP3 whose second half is at another rate: it opens and measures like any other, and
    // its decoding fails midway.
    const QString at44 = sources.filePath(QStringLiteral("a44.wav"));
    const QString at48 = sources.filePath(QStringLiteral("a48.wav"));
    // One second of audio at 44.1 kHz and one at 48 kHz, each encoded on its own; the two MP3
    // files are then joined byte for byte into damaged.mp3.
    writeWav(at44, 44100, 2, SF_FORMAT_PCM_16, widen(patternStereo(44100, 4)));
    writeWav(at48, 48000, 2, SF_FORMAT_PCM_16, widen(patternStereo(48000, 5)));
    encodeMp3(at44, at44 + QStringLiteral(".mp3"));
    encodeMp3(at48, at48 + QStringLiteral(".mp3"));
    const QString damaged = sources.filePath(QStringLiteral("damaged.mp3"));
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const QString& part : {at44 + QStringLiteral(".mp3"), at48 + QStringLiteral(".mp3")}) {
            QFile in(part);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            out.write(in.readAll());
        }
    }
    ASSERT_TRUE(writer.InsertAudioTrack(damaged, 3));
    const QStringList failed = {QStringLiteral("PreparingToWrite"), QStringLiteral("TrackFileError 1 damaged.mp3"),
                                QStringLiteral("WriteError 2 0")};
    // The same failure is expected from a real and a test write. In both, the extended error must
    // begin with the file's path and the words is damaged.
    for (const bool test : {false, true}) {
        writer.SetTestWrite(test);
        EXPECT_EQ(run(), failed) << "test write " << test;
        EXPECT_TRUE(writer.GetExtendedError().startsWith(damaged + QStringLiteral(" is damaged: ")))
            << writer.GetExtendedError().toStdString();
        EXPECT_TRUE(images.files().isEmpty());
        EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusEmpty);
    }
}

// The huge track takes kCapacityBlocks − 1 blocks and the second track one block, together exactly
// the capacity reported for the disc, and the test run completes. Adding the second file again as
// track 3 puts the total one block over. The real run is then refused right after
// PreparingToWrite, with no file written and an extended error set.
TEST_F(RunEvents, CompilationLargerThanTheDiscFailsLikeARealDisc)
{
    // Exactly the capacity fits (a test run, so nothing lands on disk); one block more does not.
    writer.ClearAudioTracks();
    const QString huge = sources.filePath(QStringLiteral("huge.wav"));
    writeHugeWav(huge, std::int64_t(ImageRecorder::kCapacityBlocks - 1) * 588);
    ASSERT_TRUE(writer.InsertAudioTrack(huge, 1));
    ASSERT_TRUE(writer.InsertAudioTrack(second, 2));
    EXPECT_EQ(writer.GetAudioTracksSize(), writer.GetDiscCapacity(0));
    writer.SetTestWrite(true);
    EXPECT_EQ(run().last(), QStringLiteral("WritingComplete"));

    writer.SetTestWrite(false);
    ASSERT_TRUE(writer.InsertAudioTrack(second, 3));
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 3 1021")}));
    EXPECT_TRUE(images.files().isEmpty());
    EXPECT_FALSE(writer.GetExtendedError().isEmpty());
}

// WriteDisc itself accepts an empty list: it still returns true inside run, and the refusal comes
// as a write error event. With the active device set to -1, both WriteDisc and EraseDisc return
// false at once.
TEST_F(RunEvents, EmptyListAndMissingRecorderAreRefused)
{
    writer.ClearAudioTracks();
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 4 0")}));
    writer.SetActiveDevice(-1);
    EXPECT_FALSE(writer.WriteDisc());
    EXPECT_FALSE(writer.EraseDisc(true));
}

// The loop inserts positions 3 to 99, giving 99 tracks, which a test run still completes. The
// 100th insert succeeds, and only the real run refuses it, with no file written.
TEST_F(RunEvents, AnAudioCdOfMoreThan99TracksFailsBeforeAnythingIsWritten)
{
    // Two tracks from the fixture, then the short one again up to 99, then once more.
    for (int track = 3; track <= 99; ++track)
        ASSERT_TRUE(writer.InsertAudioTrack(second, track));
    writer.SetTestWrite(true);
    EXPECT_EQ(run().last(), QStringLiteral("WritingComplete"));
    writer.SetTestWrite(false);
    ASSERT_TRUE(writer.InsertAudioTrack(second, 100));
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 5 0")}));
    EXPECT_TRUE(images.files().isEmpty());
}

TEST_F(RunEvents, AnImageFolderThatCannotTakeFilesFailsBeforeAnythingIsCachedAndSaysWhy)
{
    // A file where the folder should be: no caching, no file, the folder and the system's words.
    {
        // Opening for writing creates an empty file at the folder's path, so the recorder cannot
        // make its folder there.
        QFile blocker(images.path());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    writer.SetCacheAudioTracks(true);
    // Caching is on, yet no CachingTrack event appears, because the folder is checked before any
    // track is decoded. The extended error carries the system's reason.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 3 1002")}));
    EXPECT_EQ(writer.GetExtendedError().toStdString(),
              "The image folder " + images.path().toStdString() + " cannot be made: Not a directory");
    // A test write puts nothing there and goes ahead.
    writer.SetTestWrite(true);
    EXPECT_EQ(run().last(), QStringLiteral("WritingComplete"));
}

// Makes four files dated an hour back. Two follow the recorder's temporary name pattern. One has
// the same pattern but is locked with flock, as a live run would hold it. One has another name.
// After a run the two unlocked pattern files are gone, and the locked and foreign files remain.
TEST_F(RunEvents, TemporariesOfKilledRunsAreRemovedAndThoseOfLiveRunsKept)
{
    ASSERT_TRUE(QDir().mkpath(images.path()));
    const QDir folder(images.path());
    const auto make = [&](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial image");
        file.close();
        // An hour ago: older than the run.
        const struct timeval times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ::utimes(QFile::encodeName(path).constData(), times);
        return path;
    };
    const QString killedBin = make(".orvane-Ab12Cd.bin.part");
    const QString killedIso = make(".orvane-Ef34Gh.iso.part");
    const QString live = make(".orvane-Ij56Kl.bin.part");
    const QString foreign = make("someone else's.part");
    // A live run holds a lock on its file.
    const int liveFd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    // LOCK_NB makes flock fail rather than wait, so this assertion proves the lock is held before
    // the run starts.
    ASSERT_EQ(::flock(liveFd, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(run().last(), QStringLiteral("WritingComplete"));
    EXPECT_FALSE(QFileInfo::exists(killedBin));
    EXPECT_FALSE(QFileInfo::exists(killedIso));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    ::close(liveFd);
}

// Each disc state set on the recorder maps to presence, to a status (0 blank, 1 appendable, 2
// closed or write-once, 3 absent) and to erasability, which only blank, appendable and closed
// discs have. The capacity is the same figure for every present disc and 0 when the disc is
// absent.
TEST_F(RunEvents, DiscStatesFollowTheTrayAndTheRuns)
{
    ImageRecorder* recorder = writer.imageRecorder();
    ASSERT_NE(recorder, nullptr);
    struct State {
        ImageRecorder::DiscState state;
        bool present;
        int status;
        bool erasable;
    };
    const std::vector<State> states = {
        {ImageRecorder::DiscState::Blank, true, 0, true},
        {ImageRecorder::DiscState::Appendable, true, 1, true},
        {ImageRecorder::DiscState::Closed, true, 2, true},
        {ImageRecorder::DiscState::WriteOnce, true, 2, false},
        {ImageRecorder::DiscState::Absent, false, 3, false},
    };
    for (const State& s : states) {
        recorder->setDiscState(s.state);
        EXPECT_EQ(writer.IsDiscPresent(), s.present) << int(s.state);
        EXPECT_EQ(writer.GetDiscStatus(), s.status) << int(s.state);
        EXPECT_EQ(writer.IsDiscErasable(), s.erasable) << int(s.state);
        EXPECT_EQ(writer.GetDiscCapacity(0), s.present ? 359846 : 0) << int(s.state);
    }
    EXPECT_TRUE(writer.DeviceSupports(cdwriter::kSupportsRewritable));
    EXPECT_EQ(writer.GetDiscType(), cdwriter::DiscTypeOther);

    // The tray: eject takes the disc out, load puts a fresh blank one in.
    recorder->setDiscState(ImageRecorder::DiscState::Closed);
    // Ejecting a closed disc leaves no disc. Loading puts a blank one in, whose type then reads as
    // CD-ROM rather than the Other reported for the absent disc above.
    EXPECT_TRUE(writer.EjectDisc());
    EXPECT_FALSE(writer.IsDiscPresent());
    EXPECT_TRUE(writer.LoadDisc());
    EXPECT_EQ(writer.GetDiscStatus(), 0);
    EXPECT_EQ(writer.GetDiscType(), cdwriter::DiscTypeCdRom);
}

// Quick or full erase of a closed or appendable disc ends in EraseComplete and status 0. A
// write-once or absent disc gets a write error and keeps its status, 2 or 3. EraseDisc returns
// true in every case, so the outcome comes only as events.
TEST_F(RunEvents, EraseBlanksARewritableDiscOnly)
{
    ImageRecorder* recorder = writer.imageRecorder();
    struct Case {
        ImageRecorder::DiscState state;
        bool quick;
        QStringList events;
        int statusAfter;
    };
    const std::vector<Case> cases = {
        {ImageRecorder::DiscState::Closed, true, {QStringLiteral("ErasingDisc"), QStringLiteral("EraseComplete")}, 0},
        {ImageRecorder::DiscState::Appendable, false, {QStringLiteral("ErasingDisc"), QStringLiteral("EraseComplete")}, 0},
        {ImageRecorder::DiscState::WriteOnce, true, {QStringLiteral("ErasingDisc"), QStringLiteral("WriteError 3 1036")}, 2},
        {ImageRecorder::DiscState::Absent, true, {QStringLiteral("ErasingDisc"), QStringLiteral("WriteError 3 1033")}, 3},
    };
    for (const Case& c : cases) {
        recorder->setDiscState(c.state);
        EventLog log(writer);
        ASSERT_TRUE(writer.EraseDisc(c.quick));
        writer.WaitUntilIdle();
        EXPECT_EQ(log.events, c.events) << int(c.state);
        EXPECT_EQ(writer.GetDiscStatus(), c.statusAfter) << int(c.state);
    }
}

// The completion handler runs with the writer no longer busy, ejects and reloads, and on the first
// completion starts a second run. The wait loop gives up after 3000 turns, so the test ends even
// if the second completion never comes.
TEST_F(RunEvents, ANewRunCanStartFromTheEndingEvent)
{
    // The burner ejects and reloads from its completion handler; a wizard may start again.
    writer.SetTestWrite(true);
    int completions = 0;
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingComplete, [&] {
        EXPECT_FALSE(writer.IsBusy());
        EXPECT_TRUE(writer.EjectDisc());
        EXPECT_TRUE(writer.LoadDisc());
        if (++completions == 1) {
            EXPECT_TRUE(writer.WriteDisc());
        }
    });
    ASSERT_TRUE(writer.WriteDisc());
    for (int i = 0; i < 3000 && completions < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_EQ(completions, 2);
}
