// The Ripping window over CD images: the files of each format decoded back and compared with
// the disc, tags read by an independent reader, the playlist, the gauges, STOP, and the ends
// of a rip that fails (a scratched disc, a full disk, an unwritable folder, encoder errors).
#include "RipFixtures.h"
#include "RipWindowFixture.h"
#include "TestDiscs.h"
#include "mp3enc/Mp3Settings.h"
#include "mp3enc/WavToMp3.h"
#include "ripper/RipperWindows.h"
#include "ripper/TMainForm.h"
#include "ripper/TRipPropressForm.h"
#include "audiofile/WavHeader.h"
#include "ripper/FolderLock.h"
#include "ripper/RipErrorText.h"
#include "tools/CdImageWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtEndian>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

using desktop::MessageIcon;
using riptest::RipWindow;
using ripper::RipResult;
using rippertest::TestDisc;

namespace {

const QString success = QStringLiteral("Finish ripping successfully!");

// Four tracks of 6, 4, 3 and 2 seconds.
const TestDisc& fourTrackDisc()
{
    static const TestDisc disc({450, 300, 225, 150}, QStringLiteral("four"));
    return disc;
}

std::uint32_t samplesOf(std::uint32_t frames)
{
    return frames * 588 * 2;
}

// Lossy audio against the disc's: the exact length, the same sound, no shift.
void expectSameSound(const std::vector<std::int16_t>& decoded, int trackIndex, std::uint32_t frames)
{
    ASSERT_EQ(decoded.size(), samplesOf(frames));
    if (frames == 0)
        return;
    const auto expected = riptest::trackAudio(trackIndex, frames);
    for (int channel : {0, 1}) {
        EXPECT_GT(riptest::correlation(expected, decoded, channel), 0.9) << "channel " << channel;
        EXPECT_EQ(riptest::bestLag(expected, decoded, channel, 24), 0) << "channel " << channel;
    }
}

QByteArray wavBytes(int trackIndex, std::uint32_t frames)
{
    const auto audio = cdimage::expectedTrackBytes(trackIndex, 0, frames);
    return audiofile::wavHeader(frames * 2352) + QByteArray(reinterpret_cast<const char*>(audio.data()), qsizetype(audio.size()));
}

} // namespace

TEST(RipWindow, Mp3RowsOneAndThreeOfFourGiveTaggedFilesAndThePlaylist)
{
    const TestDisc& disc = fourTrackDisc();
    RipWindow w(disc);
    w.check({0, 2});
    std::vector<int> totals;
    w.onProgress = [&](const QString&, int, int total) { totals.push_back(total); };
    w.rip();

    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Finished);
    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Playlist.pls", "Track-01.mp3", "Track-03.mp3"}));
    for (int k : {0, 2}) {
        SCOPED_TRACE(k);
        const QString name = QStringLiteral("Track-%1").arg(k + 1, 2, 10, QLatin1Char('0'));
        expectSameSound(riptest::decodeMp3(w.file(name + ".mp3")), k, disc.trackFrames()[k]);
        EXPECT_EQ(riptest::mutagenFrames(w.file(name + ".mp3")),
                  QStringList({"version=2.3", "TALB=Unknown Album", "TCON=Unknown Genre", "TIT2=" + name,
                               "TPE1=Unknown Artist", QStringLiteral("TRCK=%1/4").arg(k + 1)}));
    }
    const QString f = w.folder();
    EXPECT_EQ(testsupport::readFile(w.file("Playlist.pls")),
              ("[playlist]\r\nFile1=" + f + "/Track-01.mp3\r\nTitle1=Track-01\r\nLength1=6\r\nFile3=" + f
               + "/Track-03.mp3\r\nTitle3=Track-03\r\nLength3=3\r\nNumberOfEntries=4\r\nVersion=2\r\n")
                  .toUtf8());

    // The total gauge climbs to 100 through the formula done x 100 / total + track / total.
    ASSERT_FALSE(totals.empty());
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_EQ(totals.back(), 100);
    EXPECT_EQ(w.progress->progressbar1->value(), 100);
    EXPECT_EQ(w.progress->trackLabel->text(), "Track 03");

    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, success);
    EXPECT_EQ(w.desktop.boxes[0].caption, "");
    EXPECT_EQ(w.desktop.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(w.desktop.openedPaths, QStringList{w.folder()});
    EXPECT_FALSE(w.progress->isVisible());
}

TEST(RipWindow, WavFilesAreBitExactWithTheirHeaderSizes)
{
    const TestDisc disc({60, 0, 77}, QStringLiteral("wav"));
    RipWindow w(disc, "[general]\ncddb_automatically=0\ncreate_playlist=0\n[folder]\nrip_open=0\n");
    w.choose("wav");
    w.check({0, 1, 2});
    w.rip();

    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Track-01.wav", "Track-02.wav", "Track-03.wav"}))
        << "no playlist with create_playlist off";
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QByteArray file = testsupport::readFile(w.file(QStringLiteral("Track-0%1.wav").arg(k + 1)));
        EXPECT_EQ(file, wavBytes(k, disc.trackFrames()[k]));
        ASSERT_GE(file.size(), 44);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), disc.trackFrames()[k] * 2352 + 36);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 40), disc.trackFrames()[k] * 2352);
    }
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, success);
    EXPECT_TRUE(w.desktop.openedPaths.isEmpty()) << "rip_open off";
}

TEST(RipWindow, OggTracksAreCheckedDecodedAndTitledAndThePlaylistComesLast)
{
    const TestDisc disc({400, 0, 300}, QStringLiteral("ogg"));
    RipWindow w(disc);
    w.choose("ogg");
    w.check({0, 1, 2});
    // Notices reach the window after the fact: by the time the last track's arrives, the rip
    // may well have written the playlist, so that one is judged by the files' times instead.
    QStringList playlistWhenSaved;
    QObject::connect(&w.progress->engine, &ripper::RipEngine::trackSaved, [&](const QString& caption, const QString&) {
        playlistWhenSaved << caption + (caption != "03" && QFile::exists(w.file("Playlist.pls")) ? " with playlist" : "");
    });
    w.rip();

    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Finished) << ripper::ripErrorText(w.result->error).toStdString();
    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Playlist.pls", "Track-01.Ogg", "Track-02.Ogg", "Track-03.Ogg"}));
    EXPECT_EQ(playlistWhenSaved, QStringList({"01", "02", "03"}));
    EXPECT_GE(QFileInfo(w.file("Playlist.pls")).lastModified(), QFileInfo(w.file("Track-03.Ogg")).lastModified());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QString path = w.file(QStringLiteral("Track-0%1.Ogg").arg(k + 1));
        const riptest::ToolRun check = riptest::runTool("ogginfo", {path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        expectSameSound(riptest::decodeOgg(path), k, disc.trackFrames()[k]);
        const riptest::ToolRun comments = riptest::runTool("vorbiscomment", {"-l", path});
        EXPECT_EQ(QString::fromUtf8(comments.out).split('\n', Qt::SkipEmptyParts),
                  QStringList({QStringLiteral("TITLE=Track-0%1").arg(k + 1), "ARTIST=Unknown Artist",
                               "ALBUM=Unknown Album", "GENRE=Unknown Genre",
                               QStringLiteral("TRACKNUMBER=%1").arg(k + 1), "TRACKTOTAL=3"}));
    }
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, success);
}

// FLAC files pass `flac -t`, decode to exactly the disc's samples (the empty track included),
// carry a seek table and the comments the Ogg files carry, and come at the level the FLAC page
// chose.
TEST(RipWindow, FlacTracksDecodeBitExactAndCarryTheOggComments)
{
    const TestDisc disc({400, 0, 300}, QStringLiteral("flac"));
    RipWindow w(disc, "[general]\ncddb_automatically=0\n[FLAC]\ncompression_level=0\n");
    w.choose("flac");
    w.check({0, 1, 2});
    w.rip();

    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Finished) << ripper::ripErrorText(w.result->error).toStdString();
    EXPECT_EQ(riptest::filesIn(w.folder()),
              QStringList({"Playlist.pls", "Track-01.flac", "Track-02.flac", "Track-03.flac"}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QString path = w.file(QStringLiteral("Track-0%1.flac").arg(k + 1));
        const riptest::ToolRun check = riptest::runTool("flac", {"-t", "-s", path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const riptest::ToolRun decoded = riptest::runTool(
            "flac", {"-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path});
        const QByteArray wav = wavBytes(k, disc.trackFrames()[k]);
        EXPECT_TRUE(decoded.out == wav.mid(44)) << "decoded " << decoded.out.size() << " bytes of " << wav.size() - 44;
        const riptest::ToolRun tags = riptest::runTool("metaflac", {"--export-tags-to=-", path});
        EXPECT_EQ(QString::fromUtf8(tags.out).split('\n', Qt::SkipEmptyParts),
                  QStringList({QStringLiteral("TITLE=Track-0%1").arg(k + 1), "ARTIST=Unknown Artist",
                               "ALBUM=Unknown Album", "GENRE=Unknown Genre",
                               QStringLiteral("TRACKNUMBER=%1").arg(k + 1), "TRACKTOTAL=3"}));
        const riptest::ToolRun blocks = riptest::runTool("metaflac", {"--list", "--block-type=SEEKTABLE", path});
        EXPECT_EQ(blocks.out.contains("type: 3 (SEEKTABLE)"), disc.trackFrames()[k] > 0) << blocks.out.toStdString();
    }
    // Level 0 encodes blocks of 1152 samples (level 5, the default, 4096): the level was taken.
    const riptest::ToolRun info = riptest::runTool("metaflac", {"--show-max-blocksize", w.file("Track-01.flac")});
    EXPECT_EQ(info.out.trimmed(), "1152");
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, success);
}

// "CPU Usage" on the Ogg page chooses the pause the Vorbis writer takes before each block of
// the window's rips: 11 ms for 1 (and for a value the page does not offer), 2 ms for 2, none for 3.
TEST(RipWindow, CpuUsageChoosesThePauseOfTheVorbisWriter)
{
    const TestDisc disc({300}, QStringLiteral("cpu"));
    struct Case {
        QByteArray cpu;
        std::set<long long> pauses; // in ms
    } cases[] = {{"1", {11}}, {"2", {2}}, {"3", {}}, {"7", {11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu.toStdString());
        RipWindow w(disc, "[general]\ncddb_automatically=0\n[ogg]\ncpu=" + c.cpu + "\n");
        std::mutex lock;
        std::set<long long> taken;
        int waits = 0;
        ripper::RipLoopOptions options = w.progress->engine.loopOptions();
        options.sink.oggWait = [&](std::chrono::milliseconds pause) {
            const std::lock_guard guard(lock);
            taken.insert(pause.count());
            ++waits;
        };
        w.progress->engine.setLoopOptions(options);
        w.choose("ogg");
        w.check({0});
        w.rip();
        ASSERT_TRUE(w.result);
        EXPECT_EQ(w.result->end, RipResult::End::Finished);
        const std::lock_guard guard(lock);
        EXPECT_EQ(taken, c.pauses);
        if (!c.pauses.empty()) {
            EXPECT_GE(waits, 10); // one before each 64 KiB block of the track's 689 KiB
        }
    }
}

// The rip runs on a worker: a timer of the user-interface thread keeps firing while a track is
// read and encoded, and the gauges still climb in order.
TEST(RipWindow, TheWindowsTimersFireWhileTheRipRuns)
{
    const TestDisc disc({1500}, QStringLiteral("live"));
    RipWindow w(disc);
    w.check({0});
    int ticks = 0;
    int ticksAtStart = -1;
    int ticksAtEnd = -1;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    std::vector<int> gauges;
    w.onProgress = [&](const QString&, int track, int) {
        if (ticksAtStart < 0)
            ticksAtStart = ticks;
        ticksAtEnd = ticks;
        gauges.push_back(track);
    };
    w.rip();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Finished);
    EXPECT_GT(ticksAtEnd - ticksAtStart, 3) << "the timer fired during the rip";
    EXPECT_TRUE(std::is_sorted(gauges.begin(), gauges.end()));
    ASSERT_FALSE(gauges.empty());
    EXPECT_EQ(gauges.back(), 100);
}

// STOP while the second of three tracks is read or encoded: the first file stays, the
// second's partial and temporary files go, no box, no playlist.
TEST(RipWindow, StopDuringTheSecondTrackLeavesTheFirstFileOnly)
{
    const TestDisc disc({150, 750, 150}, QStringLiteral("stop"));
    struct Case {
        const char* format;
        int stopAbove;  // track gauge of track 02 at which STOP is pressed
    };
    for (const Case& c : {Case{"wav", 30}, Case{"mp3", 10}, Case{"mp3", 60}, Case{"ogg", 20}, Case{"ogg", 60}}) {
        SCOPED_TRACE(std::string(c.format) + " at " + std::to_string(c.stopAbove));
        RipWindow w(disc);
        w.choose(c.format);
        w.check({0, 1, 2});
        bool pressed = false;
        w.onProgress = [&](const QString& label, int track, int) {
            if (!pressed && label == "Track 02" && track > c.stopAbove) {
                pressed = true;
                w.progress->spSkinButtonStopClick();
            }
        };
        w.rip();
        EXPECT_TRUE(pressed);
        ASSERT_TRUE(w.result);
        EXPECT_EQ(w.result->end, RipResult::End::Stopped);
        EXPECT_EQ(riptest::filesIn(w.folder()), QStringList{"Track-01." + riptest::extensionAfterClick(c.format)});
        EXPECT_TRUE(w.desktop.boxes.empty());
        EXPECT_FALSE(w.progress->isVisible());
    }
}

// A file of a track's name (an earlier rip of the same disc) stays as it was until the new
// file is complete, even while the track is read and encoded, so that neither STOP, nor a
// failure, nor a kill leaves it lost or truncated; a symbolic link under an output's name is
// replaced by the file, never written through. No temporary file outlives the rip.
TEST(RipWindow, AnEarlierFileStaysUntilItsReplacementIsComplete)
{
    const TestDisc disc({150, 750}, QStringLiteral("keep"));
    enum class Ending { Finished, StoppedReading, StoppedEncoding, DiskFull };
    struct Case {
        const char* format;
        Ending ending;
    };
    const Case cases[] = {
        {"wav", Ending::Finished},        {"mp3", Ending::Finished},        {"ogg", Ending::Finished},
        {"wav", Ending::StoppedReading},  {"mp3", Ending::StoppedReading},  {"ogg", Ending::StoppedReading},
        {"mp3", Ending::StoppedEncoding}, {"ogg", Ending::StoppedEncoding}, {"mp3", Ending::DiskFull},
        {"ogg", Ending::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(int(c.ending)));
        RipWindow w(disc);
        w.choose(c.format);
        w.check({0, 1});
        const QString first = "Track-01." + riptest::extensionAfterClick(c.format);
        const QString second = "Track-02." + riptest::extensionAfterClick(c.format);
        testsupport::writeFile(w.file(second), "an earlier rip");
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("precious");
        testsupport::writeFile(target, "not audio");
        ASSERT_TRUE(QFile::link(target, w.file(first)));

        std::optional<riptest::FileSizeLimit> limit;
        bool acted = false, keptWhileWorking = true;
        w.onProgress = [&](const QString& label, int track, int) {
            if (label != "Track 02")
                return;
            keptWhileWorking = keptWhileWorking && testsupport::readFile(w.file(second)) == "an earlier rip";
            if (acted)
                return;
            if ((c.ending == Ending::StoppedReading && track > 10) || (c.ending == Ending::StoppedEncoding && track > 60)) {
                acted = true;
                w.progress->spSkinButtonStopClick();
            } else if (c.ending == Ending::DiskFull && track > 45) {
                acted = true;
                limit.emplace(8192);
            }
        };
        w.rip();
        limit.reset();
        ASSERT_TRUE(w.result);
        EXPECT_TRUE(keptWhileWorking);
        EXPECT_EQ(testsupport::readFile(target), QByteArray("not audio"));
        EXPECT_FALSE(QFileInfo(w.file(first)).isSymLink());
        EXPECT_GT(QFileInfo(w.file(first)).size(), 1000);
        QStringList expected{first, second};
        if (c.ending == Ending::Finished) {
            EXPECT_EQ(w.result->end, RipResult::End::Finished);
            EXPECT_GT(QFileInfo(w.file(second)).size(), 1000);
            expected << "Playlist.pls";
        } else {
            ASSERT_TRUE(acted);
            EXPECT_EQ(w.result->end, c.ending == Ending::DiskFull ? RipResult::End::Failed : RipResult::End::Stopped);
            EXPECT_EQ(testsupport::readFile(w.file(second)), QByteArray("an earlier rip"));
        }
        expected.sort();
        EXPECT_EQ(riptest::filesIn(w.folder()), expected);
    }
}

// A rip into a folder another rip is writing into is refused with a box that says so; nothing
// is written there.
TEST(RipWindow, AFolderAnotherRipHoldsRefusesTheRip)
{
    const TestDisc disc({75}, QStringLiteral("held"));
    RipWindow w(disc);
    w.check({0});
    const ripper::FolderLock otherRip(w.folder());
    w.rip();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Failed);
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_TRUE(w.desktop.boxes[0].text.startsWith("Another rip is writing into " + w.folder()))
        << w.desktop.boxes[0].text.toStdString();
    EXPECT_EQ(w.desktop.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(riptest::filesIn(w.folder()).isEmpty());
}

// A disc that cannot be read to the end (the image's data stops in the middle of track 02):
// an error box names the track, its partial files go, track 01 stays, no success, no playlist.
TEST(RipWindow, AFailedReadEndsTheRipNamingTheTrack)
{
    for (const char* format : {"wav", "mp3", "ogg"}) {
        SCOPED_TRACE(format);
        const TestDisc disc({150, 300, 150}, QStringLiteral("scratched"));
        RipWindow w(disc);
        w.choose(format);
        w.check({0, 1, 2});
        // The disc's data ends in the middle of track 02 once the rip has begun.
        bool cut = false;
        w.onProgress = [&](const QString& label, int, int) {
            if (!cut && label == "Track 01")
                cut = QFile::resize(disc.binPath(), qint64(150 + 100) * 2352);
        };
        w.rip();
        ASSERT_TRUE(cut);
        ASSERT_TRUE(w.result);
        EXPECT_EQ(w.result->end, RipResult::End::Failed);
        EXPECT_EQ(riptest::filesIn(w.folder()), QStringList{"Track-01." + riptest::extensionAfterClick(format)});
        ASSERT_EQ(w.desktop.boxes.size(), 1u);
        EXPECT_EQ(w.desktop.boxes[0].text, QStringLiteral("Track 02 could not be read from the CD, so Track-02.")
                                               + riptest::extensionAfterClick(format) + " was not saved.");
        EXPECT_EQ(w.desktop.boxes[0].caption, "");
        EXPECT_EQ(w.desktop.boxes[0].icon, MessageIcon::Error);
        EXPECT_FALSE(w.progress->isVisible());
    }
}

// A disk that fills up during track 02, in each format, and a folder where track 02's file
// cannot be created: the same end as a failed read, with the file named.
TEST(RipWindow, AFullDiskOrAnUnwritableFileEndsTheRipAndLeavesNothingHalfWritten)
{
    const TestDisc disc({75, 750}, QStringLiteral("full"));
    const qint64 secondWav = 44 + 750 * 2352;
    struct Case {
        const char* format;
        qint64 diskBytes;      // room on the disk; 0: a folder is in the way of the file
        const char* boxStart;  // the box text starts so
    };
    const Case cases[] = {
        {"wav", 0, "Track 02 could not be written to "},
        {"wav", 44 + 75 * 2352 + secondWav / 2, "Track 02 could not be written to "},
        {"mp3", secondWav + 100 * 1024, "Write Error"},
        {"ogg", secondWav + 40 * 1024, "Track 02: Cannot write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.diskBytes));
        std::unique_ptr<riptest::SmallDisk> disk;
        if (c.diskBytes > 0) {
            disk = std::make_unique<riptest::SmallDisk>(c.diskBytes);
            if (!disk->mounted())
                GTEST_SKIP() << "no right to mount a small tmpfs";
        }
        RipWindow w(disc, "[general]\ncddb_automatically=0\n", disk ? disk->path() : QString());
        const QString second = "Track-02." + riptest::extensionAfterClick(c.format);
        if (c.diskBytes == 0) {
            ASSERT_TRUE(QDir(w.folder()).mkdir(second));
        }
        w.choose(c.format);
        w.check({0, 1});
        w.rip();
        ASSERT_TRUE(w.result);
        EXPECT_EQ(w.result->end, RipResult::End::Failed);
        ASSERT_EQ(w.desktop.boxes.size(), 1u);
        EXPECT_TRUE(w.desktop.boxes[0].text.startsWith(c.boxStart)) << w.desktop.boxes[0].text.toStdString();
        EXPECT_EQ(w.desktop.boxes[0].icon, MessageIcon::Error);
        QStringList expected{"Track-01." + riptest::extensionAfterClick(c.format)};
        if (c.diskBytes == 0)
            expected << second;  // the folder that was in the way, untouched
        expected.sort();
        EXPECT_EQ(riptest::filesIn(w.folder()), expected);
        if (c.diskBytes == 0) {
            EXPECT_TRUE(riptest::filesIn(w.file(second)).isEmpty());
        }
    }
}

// The encoder's own reports where a real rip can provoke them: the temporary file loses its
// end, the disk fills up under the encoded chunks, or just before the final frames. The
// window then stays open until its button is pressed; no temporary file stays.
TEST(RipWindow, EncoderErrorsKeepTheWindowOpenUntilClosed)
{
    const TestDisc disc({75, 300}, QStringLiteral("encoder"));
    // The size of track 02's MP3 before its tag: the encoder's output is the same every time.
    QTemporaryDir scratch;
    testsupport::writeFile(scratch.filePath("02.wav"), wavBytes(1, 300));
    ASSERT_EQ(mp3enc::encodeWavToMp3(scratch.filePath("02.wav"), scratch.filePath("02.mp3"), mp3enc::configFor({})).outcome,
              mp3enc::EncodeOutcome::Finished);
    const qint64 encodedSize = QFileInfo(scratch.filePath("02.mp3")).size();

    struct Case {
        const char* text;
        std::function<void(RipWindow&, std::optional<riptest::FileSizeLimit>&)> provoke;
        const char* caption;  // of the window's button afterwards
    };
    const Case cases[] = {
        {"Read Error",
         [](RipWindow& w, auto&) {
             const QStringList work = QDir(w.folder()).entryList({"*.convert"}, QDir::Files | QDir::Hidden);
             ASSERT_EQ(work.size(), 1);
             QFile::resize(w.file(work[0]), 44 + 4096);
         },
         "STOP"},
        {"Write Error", [](RipWindow&, auto& limit) { limit.emplace(8192); }, "STOP"},
        {"Write error", [&](RipWindow&, auto& limit) { limit.emplace(rlim_t(encodedSize - 1)); }, "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RipWindow w(disc);
        w.check({0, 1});
        std::optional<riptest::FileSizeLimit> limit;
        bool provoked = false;
        w.onProgress = [&](const QString& label, int track, int) {
            if (!provoked && label == "Track 02" && track > 45) {
                provoked = true;
                c.provoke(w, limit);
            }
        };
        w.rip();
        limit.reset();
        ASSERT_TRUE(provoked);
        ASSERT_TRUE(w.result);
        EXPECT_EQ(w.result->end, RipResult::End::Failed);
        ASSERT_EQ(w.desktop.boxes.size(), 1u);
        EXPECT_EQ(w.desktop.boxes[0].text, c.text);
        EXPECT_EQ(w.desktop.boxes[0].caption, "");
        EXPECT_EQ(w.desktop.boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(w.buttonCaption, c.caption);
        EXPECT_FALSE(w.progress->isVisible()) << "closed by its button";
        EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Track-01.mp3"}));
    }
}

// STOP closes the window at once while the worker may still be finishing its block: a rip
// started right then waits for the stopped one to end and is not touched by its late notices.
TEST(RipWindow, ARipStartedWhileTheStoppedOneWindsDownRunsWhole)
{
    const TestDisc disc({75, 750}, QStringLiteral("again"));
    RipWindow w(disc);
    w.choose("ogg");
    w.check({0, 1});
    bool pressed = false;
    w.onProgress = [&](const QString& label, int track, int) {
        if (!pressed && label == "Track 02" && track > 50) {
            pressed = true;
            w.progress->spSkinButtonStopClick();
        }
    };
    w.rip(false);
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(w.progress->isVisible());

    w.onProgress = nullptr;
    w.rip();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, RipResult::End::Finished);
    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"Playlist.pls", "Track-01.Ogg", "Track-02.Ogg"}));
    ASSERT_EQ(w.desktop.boxes.size(), 1u);
    EXPECT_EQ(w.desktop.boxes[0].text, success);
    expectSameSound(riptest::decodeOgg(w.file("Track-02.Ogg")), 1, 750);
}

// A row the user renamed gives its title to the tag and the playlist; the disc fields as the
// user edited them go into the tag.
TEST(RipWindow, ARenamedRowGivesItsTitleToTagAndPlaylist)
{
    const TestDisc& disc = fourTrackDisc();
    RipWindow w(disc, "[general]\ncddb_automatically=0\n[folder]\nrip_open=0\n");
    w.form->edit_artist->setText("Ana Moura");
    w.form->ListView1->topLevelItem(1)->setText(TMainForm::ColumnSaveAs, "My Song.mp3");
    w.check({1});
    w.rip();
    EXPECT_EQ(riptest::filesIn(w.folder()), QStringList({"My Song.mp3", "Playlist.pls"}));
    EXPECT_EQ(riptest::mutagenFrames(w.file("My Song.mp3")),
              QStringList({"version=2.3", "TALB=Unknown Album", "TCON=Unknown Genre", "TIT2=My Song", "TPE1=Ana Moura",
                           "TRCK=2/4"}));
    EXPECT_TRUE(testsupport::readFile(w.file("Playlist.pls")).contains("\r\nTitle2=My Song\r\nLength2=4\r\n"));
}

// The window as the program creates it at start-up: caption, labels, gauges, button, timer,
// and no way to close it but its button.
TEST(RipWindow, TheRippingWindowAsTheProgramCreatesIt)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    rippertest::DriveImages none({});
    RipperWindows windows;
    TRipPropressForm* p = windows.mainForm().windows.ripProgress;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Ripping");
    EXPECT_FALSE(p->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(p->trackLabel->text(), "Track");
    EXPECT_EQ(p->totalLabel->text(), "Total");
    EXPECT_EQ(p->spSkinButtonStop->text(), "STOP");
    for (QProgressBar* gauge : {p->progressbar1, p->progressbar2}) {
        EXPECT_EQ(gauge->minimum(), 0);
        EXPECT_EQ(gauge->maximum(), 100);
    }
    EXPECT_TRUE(p->Timer1->isSingleShot());
    EXPECT_EQ(p->Timer1->interval(), 1);
    EXPECT_FALSE(p->Timer1->isActive());

    p->show();
    p->close();
    EXPECT_TRUE(p->isVisible()) << "the title bar does not close it";
    p->spSkinButtonStopClick();
    EXPECT_FALSE(p->isVisible());
}

// Ctrl+C or SIGTERM to the window program during a rip: the rip ends as STOP ends it (the
// track being made leaves no partial or temporary file, no playlist) and the program ends.
TEST(RipWindow, CtrlCOrSigtermDuringARipStopsItCleansUpAndQuits)
{
    const TestDisc disc({75, 3000}, QStringLiteral("signal"));
    struct Case {
        const char* format;
        int signal;
    };
    for (const Case& c : {Case{"wav", SIGTERM}, Case{"mp3", SIGINT}, Case{"ogg", SIGTERM}}) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.signal));
        testsupport::TempSettings temp;
        temp.writeIni("[general]\ncddb_automatically=0\n");
        testsupport::ScriptedDesktop desktop;
        rippertest::DriveImages images({disc.cuePath()});
        QTemporaryDir out;
        RipperWindows windows;
        TMainForm& form = windows.mainForm();
        form.show();
        form.GetTrackList();
        ASSERT_EQ(form.ListView1->topLevelItemCount(), 2);
        if (QString(c.format) == "wav")
            form.wavcheck->click();
        else if (QString(c.format) == "ogg")
            form.oggcheck->click();
        for (int k : {0, 1})
            form.ListView1->topLevelItem(k)->setCheckState(TMainForm::ColumnNo, Qt::Checked);
        form.spSkinEdit1->setText(out.path());
        TRipPropressForm* progress = form.windows.ripProgress;
        bool sent = false;
        QObject::connect(&progress->engine, &ripper::RipEngine::progressChanged, [&](int track, int) {
            if (!sent && progress->trackLabel->text() == "Track 02" && track > 20) {
                sent = true;
                ::raise(c.signal);
            }
        });
        form.spSkinButton7Click(); // returns when the Ripping window has closed
        ASSERT_TRUE(sent);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(form.isVisible()) << "the program ends";
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_EQ(riptest::filesIn(out.path()), QStringList{"Track-01." + riptest::extensionAfterClick(c.format)});
    }
}
