// The rip engine from a hand-made job, without any window: the same files one track after
// another and with several encoding jobs, tracks reported in order, failures as data, STOP.
#include "ripper/RipEngine.h"
#include "RipFixtures.h"
#include "TestDiscs.h"
#include "ripper/DriveState.h"
#include "ripper/FolderLock.h"
#include "ripper/RipErrorText.h"
#include "support/CddbTestServer.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

using ripper::RipError;
using ripper::RipFormat;
using ripper::RipResult;
using rippertest::TestDisc;

namespace {

// A job over the one image drive: every track checked, Track-NN names, the given format.
class HandMadeJob {
public:
    HandMadeJob(const TestDisc& disc, RipFormat format) : m_images({disc.cuePath()})
    {
        m_drive.enumerate();
        EXPECT_TRUE(m_drive.openAndReadToc());
        job.format = format;
        job.folder = out.path();
        job.artist = QStringLiteral("Artist");
        job.album = QStringLiteral("Album");
        job.genre = QStringLiteral("Genre");
        job.drive = m_drive.handle();
        job.toc = m_drive.toc();
        for (int k = 0; k < m_drive.trackCount(); ++k) {
            const QString caption = QString::asprintf("%.2d", k + 1);
            job.rows.push_back({caption, "Track-" + caption + common::extensionOf(format), m_drive.trackFrames(k),
                                m_drive.trackStart(k), true, {}});
        }
    }

    struct Run {
        RipResult result;
        QStringList saved; // "03 /path" in the order reported
        int endings = 0;
    };

    Run rip(int jobs, std::function<void(ripper::RipEngine&, const QString& caption)> onSaved = {}, bool paced = false)
    {
        Run run;
        ripper::RipEngine engine;
        ripper::RipLoopOptions options;
        options.parallelJobs = jobs;
        options.paced = paced;
        engine.setLoopOptions(options);
        QObject::connect(&engine, &ripper::RipEngine::trackSaved, [&](const QString& caption, const QString& path) {
            run.saved << caption + ' ' + path;
            if (onSaved)
                onSaved(engine, caption);
        });
        QObject::connect(&engine, &ripper::RipEngine::finished, [&](const RipResult& result) {
            run.result = result;
            ++run.endings;
        });
        engine.begin(job);
        engine.Rip_now();
        engine.wait();
        return run;
    }

    QTemporaryDir out;
    ripper::RipJob job;

private:
    rippertest::DriveImages m_images;
    ripper::DriveState m_drive;
};

QByteArray filesBytes(const QString& folder)
{
    QByteArray all;
    for (const QString& name : riptest::filesIn(folder))
        all += name.toUtf8() + '\n' + testsupport::readFile(folder + '/' + name).replace(folder.toUtf8(), "<out>");
    return all;
}

} // namespace

// Several encoding jobs give the files of a rip one track after another, byte for byte, and
// report the tracks in order.
TEST(RipEngine, ParallelEncodingWritesTheSameFilesInTheSameOrder)
{
    const TestDisc disc({300, 40, 520, 75, 150}, QStringLiteral("parallel"));
    for (RipFormat format : {RipFormat::Mp3, RipFormat::Ogg, RipFormat::Wav, RipFormat::Flac}) {
        SCOPED_TRACE(common::nameOf(format).toStdString());
        HandMadeJob inOrder(disc, format);
        const HandMadeJob::Run one = inOrder.rip(1);
        ASSERT_EQ(one.result.end, RipResult::End::Finished) << ripper::ripErrorText(one.result.error).toStdString();
        ASSERT_EQ(one.saved.size(), 5);
        for (int jobs : {2, 3}) {
            SCOPED_TRACE(jobs);
            HandMadeJob parallel(disc, format);
            const HandMadeJob::Run many = parallel.rip(jobs);
            EXPECT_EQ(many.result.end, RipResult::End::Finished);
            EXPECT_EQ(many.endings, 1);
            QStringList expected = one.saved;
            expected.replaceInStrings(inOrder.out.path(), parallel.out.path());
            EXPECT_EQ(many.saved, expected);
            EXPECT_EQ(filesBytes(parallel.out.path()), filesBytes(inOrder.out.path()));
        }
    }
}

// CDDB titles "Intro, Intro, (empty), (empty)" and a 300-character one: five files (the long
// title cut to the file-name limit before its extension) and a playlist naming each once, in
// order and with several encoding jobs alike.
TEST(RipEngine, RowsOfOneNameNoTitleOrALongOneNeverOverwriteOrFail)
{
    const TestDisc disc({75, 40, 75, 40, 75}, QStringLiteral("names"));
    const QString longTitle(300, 'S');
    const QString longFile = QString(251, 'S') + ".mp3";
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        HandMadeJob rip(disc, RipFormat::Mp3);
        const QString titles[] = {"Intro.mp3", "Intro.mp3", ".mp3", ".mp3", longTitle + ".mp3"};
        for (std::size_t k = 0; k < rip.job.rows.size(); ++k)
            rip.job.rows[k].name = titles[k];
        const HandMadeJob::Run run = rip.rip(jobs);
        ASSERT_EQ(run.result.end, RipResult::End::Finished) << ripper::ripErrorText(run.result.error).toStdString();
        QStringList files{"Intro (2).mp3", "Intro.mp3", "Playlist.pls", longFile, "Track-03.mp3", "Track-04.mp3"};
        files.sort();
        EXPECT_EQ(riptest::filesIn(rip.out.path()), files);
        EXPECT_EQ(run.saved.last(), "05 " + rip.out.filePath(longFile));
        const QString playlist = QString::fromUtf8(testsupport::readFile(rip.out.filePath("Playlist.pls")));
        const QStringList named{"Intro.mp3", "Intro (2).mp3", "Track-03.mp3", "Track-04.mp3", longFile};
        for (const QString& file : named)
            EXPECT_EQ(playlist.count("/" + file + "\r\n"), 1) << file.left(20).toStdString();
        EXPECT_EQ(riptest::mutagenFrames(rip.out.filePath("Track-03.mp3")).filter("TIT2="), QStringList("TIT2=Track-03"));
    }
}

// A path the file system cannot take as a whole (each name fits, the path does not) is
// reported as such, not as a full disk.
TEST(RipEngine, APathTooLongForTheFileSystemIsSaidSo)
{
    const TestDisc disc({40}, QStringLiteral("deep"));
    HandMadeJob rip(disc, RipFormat::Wav);
    QString deep = rip.out.path();
    while (deep.size() + 241 < 3900)
        deep += '/' + QString(240, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    rip.job.folder = deep;
    rip.job.rows[0].name = QString(250, 'n') + ".wav";
    const HandMadeJob::Run run = rip.rip(1);
    ASSERT_EQ(run.result.end, RipResult::End::Failed);
    EXPECT_EQ(run.result.error.kind, RipError::Kind::NameTooLong);
    const QString text = ripper::ripErrorText(run.result.error);
    EXPECT_TRUE(text.endsWith(": the path is too long for the file system.")) << text.toStdString();
    EXPECT_TRUE(riptest::filesIn(deep).isEmpty());
}

// A folder another rip is writing into refuses the rip before anything is written; once the
// other rip has let it go, the folder takes a rip again.
TEST(RipEngine, ASecondRipIntoABusyFolderIsRefused)
{
    const TestDisc disc({75, 40}, QStringLiteral("busy"));
    HandMadeJob rip(disc, RipFormat::Wav);
    {
        const ripper::FolderLock other(rip.out.path());
        ASSERT_EQ(other.state(), ripper::FolderLock::State::Held);
        EXPECT_EQ(ripper::FolderLock(rip.out.path()).state(), ripper::FolderLock::State::Busy);
        const HandMadeJob::Run run = rip.rip(1);
        ASSERT_EQ(run.result.end, RipResult::End::Failed);
        EXPECT_EQ(run.result.error.kind, RipError::Kind::FolderBusy);
        EXPECT_EQ(ripper::ripErrorText(run.result.error),
                  "Another rip is writing into " + rip.out.path()
                      + ". Wait until it has finished, or choose another output folder.");
        EXPECT_TRUE(run.saved.isEmpty());
        EXPECT_TRUE(riptest::filesIn(rip.out.path()).isEmpty());
    }
    EXPECT_EQ(rip.rip(1).result.end, RipResult::End::Finished);
    EXPECT_EQ(ripper::FolderLock(rip.out.path()).state(), ripper::FolderLock::State::Held) << "let go after the rip";
}

// What a rip killed outright left under temporary names goes with the next rip into the folder;
// files that only look alike, and links, stay.
TEST(RipEngine, TheNextRipClearsTheTemporariesAKilledRipLeft)
{
    const TestDisc disc({75}, QStringLiteral("left"));
    HandMadeJob rip(disc, RipFormat::Wav);
    const QDir out(rip.out.path());
    const QStringList left{".Track-01.mp3.a1b2c3.convert", ".Song.ogg.f.part", ".Track-01.wav.00ff00.part"};
    const QStringList kept{".hidden", "notes.part", ".x.mp3.zz.part", ".x.mp3.abc.partial", "Track-09.wav"};
    for (const QString& name : left + kept)
        testsupport::writeFile(out.filePath(name), "old");
    QTemporaryDir elsewhere;
    testsupport::writeFile(elsewhere.filePath("target"), "theirs");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), out.filePath(".link.wav.abc.part")));

    ASSERT_EQ(rip.rip(1).result.end, RipResult::End::Finished);
    QStringList expected = kept + QStringList{".link.wav.abc.part", "Track-01.wav", "Playlist.pls"};
    QStringList present = out.entryList(QDir::Files | QDir::Hidden | QDir::System);
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
    EXPECT_EQ(testsupport::readFile(elsewhere.filePath("target")), "theirs");
}

// A track that cannot be read ends the rip with the error as data; whatever the number of jobs,
// the tracks before it stay and nothing after it is left.
TEST(RipEngine, AFailedTrackEndsTheRipAsItWouldInOrder)
{
    const TestDisc disc({150, 75, 75, 150}, QStringLiteral("failing"));
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        HandMadeJob rip(disc, RipFormat::Mp3);
        rip.job.rows[2].start = std::numeric_limits<std::uint32_t>::max(); // no audio there
        const HandMadeJob::Run run = rip.rip(jobs);
        ASSERT_EQ(run.result.end, RipResult::End::Failed);
        EXPECT_EQ(run.result.error.kind, RipError::Kind::ReadFailed);
        EXPECT_EQ(run.result.error.track, "03");
        EXPECT_EQ(run.result.error.name, "Track-03.mp3");
        EXPECT_EQ(ripper::ripErrorText(run.result.error),
                  "Track 03 could not be read from the CD, so Track-03.mp3 was not saved.");
        EXPECT_EQ(run.saved.size(), 2);
        EXPECT_EQ(riptest::filesIn(rip.out.path()), QStringList({"Track-01.mp3", "Track-02.mp3"}));
    }
}

// STOP as track 02 is reported saved, while the long track 03 is encoded: exactly the tracks
// reported saved stay (not track 04, which a second encoder may have finished: an earlier
// file of its name stays as it was), no playlist.
// A STOP before the rip starts ends it at once.
TEST(RipEngine, StopKeepsTheTracksReportedSavedOnly)
{
    const TestDisc disc({150, 75, 3000, 75}, QStringLiteral("stopping"));
    struct Case {
        int jobs;
        bool paced;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.jobs);
        HandMadeJob rip(disc, RipFormat::Ogg);
        testsupport::writeFile(rip.out.filePath("Track-04.ogg"), "an earlier rip");
        const HandMadeJob::Run run = rip.rip(
            c.jobs,
            [](ripper::RipEngine& engine, const QString& caption) {
                if (caption == "02")
                    engine.stop();
            },
            c.paced);
        EXPECT_EQ(run.result.end, RipResult::End::Stopped);
        EXPECT_EQ(run.saved.size(), 2);
        QStringList savedFiles;
        for (const QString& line : run.saved)
            savedFiles << QFileInfo(line.section(' ', 1)).fileName();
        savedFiles << "Track-04.ogg"; // an earlier file, never replaced by an unreported track
        EXPECT_EQ(riptest::filesIn(rip.out.path()), savedFiles);
        EXPECT_EQ(testsupport::readFile(rip.out.filePath("Track-04.ogg")), QByteArray("an earlier rip"));
    }

    HandMadeJob never(disc, RipFormat::Wav);
    ripper::RipEngine engine;
    std::optional<RipResult> result;
    QObject::connect(&engine, &ripper::RipEngine::finished, [&](const RipResult& r) { result = r; });
    engine.begin(never.job);
    engine.stop();
    engine.Rip_now();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, RipResult::End::Stopped);
    EXPECT_TRUE(riptest::filesIn(never.out.path()).isEmpty());
}

// How each failure is worded and what the Ripping window does after it.
TEST(RipErrorText, EachKindHasItsTextAndItsWindow)
{
    using Kind = RipError::Kind;
    using After = ripper::WindowAfterError;
    struct Case {
        RipError error;
        QString text;
        After after;
    };
    const Case cases[] = {
        {{Kind::FileFailed, "02", "b.wav", "/o/b.wav", {}},
         "Track 02 could not be written to /o/b.wav: the folder cannot be written to or the disk is full.",
         After::Close},
        {{Kind::NameTooLong, "03", "c.wav", "/o/c.wav", {}},
         "Track 03 could not be written to /o/c.wav: the path is too long for the file system.",
         After::Close},
        {{Kind::TrackTooLong, "03", "c.wav", "/o/c.wav", {}},
         "Track 03 is too long for a WAV file, so c.wav was not saved.",
         After::Close},
        {{Kind::EncoderRefused, "01", "a.mp3", "/o/a.mp3", "Error opening encoding stream 2"},
         "Error opening encoding stream 2",
         After::Close},
        {{Kind::EncodeFailed, "01", "a.mp3", "/o/a.mp3", "Write Error"}, "Write Error", After::StayOpen},
        {{Kind::EncodeFinishFailed, "01", "a.mp3", "/o/a.mp3", "Write error"},
         "Write error",
         After::StayOpenCaptionClose},
        {{Kind::OggRefused, "01", "a.ogg", "/o/a.ogg", "Cannot create /o/a.ogg: denied"},
         "Cannot create /o/a.ogg: denied",
         After::Close},
        {{Kind::OggFailed, "04", "d.ogg", "/o/d.ogg", "Cannot write /o/d.ogg: full"},
         "Track 04: Cannot write /o/d.ogg: full",
         After::Close},
        {{Kind::TagFailed, "03", "c.mp3", "/o/c.mp3", {}},
         "Track 03: the tag could not be written to /o/c.mp3.",
         After::Close},
        {{Kind::PlaylistFailed, {}, {}, "/o/Playlist.pls", {}},
         "The playlist could not be written to /o/Playlist.pls.",
         After::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ripper::ripErrorText(c.error), c.text);
        EXPECT_EQ(ripper::windowAfter(c.error), c.after);
    }
}

// Test and copy through paranoia's verified reads (libcdio opens the image as it would open a
// drive) writes the files of the plain reads byte for byte, with the read offset either way;
// a device that cannot be opened leaves the plain reads, and the log says which were used.
TEST(RipEngine, VerifiedReadsWriteTheFilesOfThePlainReads)
{
    const TestDisc disc({300, 40, 160}, QStringLiteral("paranoia"));
    const auto checked = [&disc](int offset, const QString& device) {
        auto rip = std::make_unique<HandMadeJob>(disc, RipFormat::Wav);
        rip->job.createPlaylist = false;
        rip->job.checks.testAndCopy = true;
        rip->job.checks.readOffset = offset;
        rip->job.checks.verifiedReadsDevice = device;
        rip->job.checks.log = !device.isEmpty();
        return rip;
    };
    for (int offset : {0, 6, -600}) {
        SCOPED_TRACE(offset);
        const auto plain = checked(offset, {});
        const HandMadeJob::Run plainRun = plain->rip(1);
        ASSERT_EQ(plainRun.result.end, RipResult::End::Finished);
        EXPECT_EQ(plainRun.result.readMethod, QString());
        const auto verified = checked(offset, disc.cuePath());
        const HandMadeJob::Run verifiedRun = verified->rip(1);
        ASSERT_EQ(verifiedRun.result.end, RipResult::End::Finished);
        EXPECT_EQ(verifiedRun.result.readMethod, QStringLiteral("verified reads"));
        const QString log = QString::fromUtf8(testsupport::readFile(verified->out.filePath("Album.log")));
        EXPECT_TRUE(log.contains("\nTest and copy: on, verified reads\n")) << qPrintable(log);
        QFile::remove(verified->out.filePath("Album.log"));
        QFile::remove(verified->out.filePath("Album.cue"));
        EXPECT_EQ(filesBytes(verified->out.path()), filesBytes(plain->out.path()));
        ASSERT_EQ(verifiedRun.result.tracks.size(), 3u);
        for (const ripper::TrackReport& track : verifiedRun.result.tracks)
            EXPECT_EQ(track.testVerdict, QStringLiteral("Copy OK")) << track.caption.toStdString();
    }
    const auto missing = checked(6, disc.folder() + QStringLiteral("/no-such-drive"));
    const HandMadeJob::Run run = missing->rip(1);
    ASSERT_EQ(run.result.end, RipResult::End::Finished);
    EXPECT_TRUE(run.result.readMethod.startsWith(QStringLiteral("plain reads: "))) << run.result.readMethod.toStdString();
}

// A stopped or a failed rip still leaves its log: the saved tracks in the usual blocks, each
// checked track not saved named with why, a final status line; never a cue sheet.
TEST(RipEngine, AStoppedOrFailedRipLeavesALogOfWhatItSaved)
{
    const TestDisc disc({150, 75, 75, 150}, QStringLiteral("incomplete"));
    struct Case {
        bool stop;
        QString tail;
    };
    const QString wav3 = QStringLiteral("Track-03.wav"), wav4 = QStringLiteral("Track-04.wav");
    for (const Case& c :
         {Case{true, "\nTracks saved: 2\n\nNot written: 03 " + wav3 + " (stopped)\nNot written: 04 " + wav4
                         + " (not ripped)\nRip status: STOPPED by the user during track 03\n"},
          Case{false, "\nTracks saved: 2\n\nNot written: 03 " + wav3 + " (failed)\nNot written: 04 " + wav4
                          + " (not ripped)\nRip status: FAILED: Track 03 could not be read from the CD, so "
                          + wav3 + " was not saved.\n"}}) {
        SCOPED_TRACE(c.stop);
        HandMadeJob rip(disc, RipFormat::Wav);
        rip.job.createPlaylist = false;
        rip.job.checks.log = true;
        rip.job.checks.accurateRip = true;
        rip.job.checks.accurateRipServer = QStringLiteral("http://127.0.0.1:1");
        if (!c.stop)
            rip.job.rows[2].start = std::numeric_limits<std::uint32_t>::max(); // no audio there
        // Paced: the STOP at track 02's notice takes effect before track 03's first chunk.
        const HandMadeJob::Run run = rip.rip(
            1,
            [&c](ripper::RipEngine& engine, const QString& caption) {
                if (c.stop && caption == "02")
                    engine.stop();
            },
            true);
        EXPECT_EQ(run.result.end, c.stop ? RipResult::End::Stopped : RipResult::End::Failed);
        EXPECT_EQ(riptest::filesIn(rip.out.path()), QStringList({"Album.log", "Track-01.wav", "Track-02.wav"}));
        const QString log = QString::fromUtf8(testsupport::readFile(rip.out.filePath("Album.log")));
        EXPECT_TRUE(log.endsWith(c.tail)) << qPrintable(log);
        EXPECT_TRUE(log.contains("\nAccurateRip: not looked up, the rip is incomplete\n")) << qPrintable(log);
        EXPECT_TRUE(log.contains("\nTrack 02\n  File: Track-02.wav\n  Length: 00:01.00\n  Test CRC: -\n  Copy CRC: "))
            << qPrintable(log);
        EXPECT_EQ(log.count(QStringLiteral("\nTrack 0")), 2);
    }
}

// STOP while the AccurateRip server keeps the lookup waiting ends it at once, long before the
// lookup's own time limit: the files are all saved (the rip has finished), every track "Not in
// database", and the log says the lookup was stopped.
TEST(RipEngine, StopEndsAnAccurateRipLookupThatGetsNoAnswer)
{
    const TestDisc disc({75, 40}, QStringLiteral("lookup"));
    cddbtest::CddbTestServer server([](const cddbtest::Request&) { return cddbtest::Reply::silence(); });
    HandMadeJob rip(disc, RipFormat::Wav);
    rip.job.createPlaylist = false;
    rip.job.checks.log = true;
    rip.job.checks.accurateRip = true;
    rip.job.checks.accurateRipServer = QStringLiteral("http://") + server.address();
    ripper::RipEngine engine;
    std::optional<RipResult> result;
    QObject::connect(&engine, &ripper::RipEngine::finished, [&](const RipResult& r) { result = r; });
    engine.begin(rip.job);
    engine.Rip_now();
    // The rip has reached the lookup once the server holds its request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto stopped = std::chrono::steady_clock::now();
    engine.stop();
    engine.wait();
    // Generous: the lookup alone would wait 15 s.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->end, RipResult::End::Finished);
    EXPECT_EQ(result->accurateRipLookup, QStringLiteral("not looked up, stopped by the user"));
    ASSERT_EQ(result->tracks.size(), 2u);
    for (const ripper::TrackReport& track : result->tracks)
        EXPECT_EQ(track.accurateRipVerdict, QStringLiteral("Not in database"));
    EXPECT_EQ(riptest::filesIn(rip.out.path()), QStringList({"Album.log", "Track-01.wav", "Track-02.wav"}));
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(rip.out.filePath("Album.log")))
                    .contains("\nAccurateRip: not looked up, stopped by the user\n"));
}
