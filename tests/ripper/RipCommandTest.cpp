// `OrvaneCDRipper --rip` run as a user runs it: no display, one line per saved track, the same
// names, tags, playlist and folder as the window, exit codes, and Ctrl+C / SIGTERM leaving
// only the tracks finished before.
#include "CddbDiscServer.h"
#include "RipFixtures.h"
#include "TestDiscs.h"
#include "ripper/FolderLock.h"
#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using rippertest::TestDisc;

namespace {

using RipRun = testsupport::ProgramRun;

// The headless environment with the images joined by ':' into ORVANE_CD_IMAGES. The program finds
// its discs there instead of in real drives.
QProcessEnvironment headless(const QStringList& images)
{
    QProcessEnvironment env = testsupport::headlessEnvironment();
    env.insert(QStringLiteral("ORVANE_CD_IMAGES"), images.join(QLatin1Char(':')));
    return env;
}

// The program path is joined at compile time from ORVANE_PROGRAM_DIR. "--rip" always comes first,
// before the case's own arguments.
void start(QProcess& process, const QStringList& arguments, const QStringList& images)
{
    process.setProcessEnvironment(headless(images));
    process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"), QStringList{"--rip"} + arguments);
}

// Starts the program and collects its exit code, standard output and standard error through
// finishProgram.
RipRun runRip(const QStringList& arguments, const QStringList& images)
{
    QProcess process;
    start(process, arguments, images);
    return testsupport::finishProgram(process);
}

// A function-local static, so the image is built once and shared by every test that uses it. Track
// lengths are in 1/75 s frames: 450 frames make the six seconds the playlist reports for track 1.
const TestDisc& fourTrackDisc()
{
    static const TestDisc disc({450, 300, 225, 150}, QStringLiteral("four"));
    return disc;
}

} // namespace

TEST(RipCommand, RowsOneAndThreeToMp3AsTheWindowWouldSaveThem)
{
    testsupport::TempSettings temp;
    // With the lookup off, tracks keep the names Track-NN from reading the disc.
    temp.writeIni("[general]\ncddb_automatically=0\n");
    QTemporaryDir out;
    const RipRun run = runRip({"--format", "mp3", "--tracks", "1,3", "--out", out.path()}, {fourTrackDisc().cuePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line per saved track, the caption, a tab and the absolute path, in track order. Nothing
    // is printed for the skipped tracks.
    EXPECT_EQ(run.out, "Track 01\t" + out.filePath("Track-01.mp3") + "\nTrack 03\t" + out.filePath("Track-03.mp3") + "\n");
    EXPECT_EQ(riptest::filesIn(out.path()), QStringList({"Playlist.pls", "Track-01.mp3", "Track-03.mp3"}));
    EXPECT_TRUE(riptest::mutagenFrames(out.filePath("Track-03.mp3")).contains("TIT2=Track-03"));
    // The entries keep their track numbers (File1, File3), and NumberOfEntries counts all four
    // tracks on the disc. Lengths are frames over 75: 450/75 = 6 and 225/75 = 3. Lines end in
    // CRLF.
    EXPECT_EQ(testsupport::readFile(out.filePath("Playlist.pls")),
              ("[playlist]\r\nFile1=" + out.path() + "/Track-01.mp3\r\nTitle1=Track-01\r\nLength1=6\r\nFile3="
               + out.path() + "/Track-03.mp3\r\nTitle3=Track-03\r\nLength3=3\r\nNumberOfEntries=4\r\nVersion=2\r\n")
                  .toUtf8());
}

// --format flac: the same names with .flac, files that decode to the WAV rip's samples.
TEST(RipCommand, FlacFilesDecodeToTheWavRip)
{
    testsupport::TempSettings temp;
    // No playlist, so each folder holds the audio files alone.
    temp.writeIni("[general]\ncddb_automatically=0\ncreate_playlist=0\n");
    QTemporaryDir flacOut, wavOut;
    const RipRun flac = runRip({"--format", "flac", "--tracks", "2,4", "--out", flacOut.path()}, {fourTrackDisc().cuePath()});
    ASSERT_EQ(flac.exitCode, 0) << flac.err.toStdString();
    EXPECT_EQ(flac.out, "Track 02\t" + flacOut.filePath("Track-02.flac") + "\nTrack 04\t" + flacOut.filePath("Track-04.flac") + "\n");
    const RipRun wav = runRip({"--format", "wav", "--tracks", "2,4", "--out", wavOut.path()}, {fourTrackDisc().cuePath()});
    ASSERT_EQ(wav.exitCode, 0) << wav.err.toStdString();
    for (const char* track : {"Track-02", "Track-04"}) {
        SCOPED_TRACE(track);
        // flac writes the decoded samples raw to standard output as signed little-endian data.
        // That can be set beside the WAV file's sample bytes.
        const riptest::ToolRun decoded = riptest::runTool(
            "flac", {"-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed",
                     flacOut.filePath(QString::fromLatin1(track) + ".flac")});
        const QByteArray wavFile = testsupport::readFile(wavOut.filePath(QString::fromLatin1(track) + ".wav"));
        // The test takes the first 44 bytes of the WAV file as its header. This assertion keeps
        // the skipped part inside the file, so there are samples left to compare.
        ASSERT_GT(wavFile.size(), 44);
        // EXPECT_TRUE on == keeps a failure from printing both byte arrays. Only the two sizes are
        // shown.
        EXPECT_TRUE(decoded.out == wavFile.mid(44)) << decoded.out.size() << " bytes against " << wavFile.size() - 44;
    }
}

// --out rips/z or a literal ~/r (no shell expanded it): the folder is made absolute, so the
// playlist's paths resolve from the playlist's own folder and nothing named "~" appears.
TEST(RipCommand, RelativeAndHomeFoldersAreMadeAbsolute)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    QTemporaryDir work, home;
    struct Case {
        QString out, folder;
    };
    // "rips/z" must resolve against the working directory, and "~/r" against HOME. The process
    // gets both the working directory and HOME set to the test's folders.
    for (const Case& c : {Case{"rips/z", work.filePath("rips/z")}, Case{"~/r", home.filePath("r")}}) {
        SCOPED_TRACE(c.out.toStdString());
        QProcess process;
        QProcessEnvironment env = headless({fourTrackDisc().cuePath()});
        env.insert("HOME", home.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"),
                      {"--rip", "--format", "wav", "--tracks", "4", "--out", c.out});
        const RipRun run = testsupport::finishProgram(process);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The playlist names the file by its absolute path under the resolved folder.
        EXPECT_TRUE(testsupport::readFile(c.folder + "/Playlist.pls").contains("\r\nFile4=" + c.folder.toUtf8() + "/Track-04.wav\r\n"));
        // A literal "~" would otherwise become a folder of that name inside the working directory.
        EXPECT_FALSE(QFileInfo::exists(work.filePath("~")));
    }
}

// An enhanced CD (two audio tracks, then a MODE1 data track): "all" rips the audio tracks and
// lists them alone in the playlist; asking for the data track by number is a mistake.
TEST(RipCommand, AllMeansEveryAudioTrackAndADataTrackIsNeverRipped)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    // Three tracks, the third turned into a data track, so the disc has two audio tracks.
    const TestDisc disc({75, 40, 150}, QStringLiteral("enhanced"));
    disc.makeDataTrack(3);
    QTemporaryDir out;
    // Without --tracks every audio track is ripped.
    const RipRun all = runRip({"--format", "wav", "--out", out.path()}, {disc.cuePath()});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(riptest::filesIn(out.path()), QStringList({"Playlist.pls", "Track-01.wav", "Track-02.wav"}));
    EXPECT_FALSE(testsupport::readFile(out.filePath("Playlist.pls")).contains("File3="));

    QTemporaryDir none;
    // The range 2-3 reaches the data track. The whole request is refused with exit 2, and even
    // track 2 is not written.
    const RipRun data = runRip({"--format", "wav", "--tracks", "2-3", "--out", none.path()}, {disc.cuePath()});
    EXPECT_EQ(data.exitCode, 2);
    EXPECT_TRUE(data.err.contains("Track 3 is a data track, not audio")) << data.err.toStdString();
    EXPECT_TRUE(riptest::filesIn(none.path()).isEmpty());
}

// A refused image: the usual text, then the reader's reason (the file, where, what) on a line
// of its own, whether the image was named with --drive or in the drive list.
TEST(RipCommand, ARefusedImageIsReportedWithItsReason)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    QTemporaryDir dir, out;
    const QString cue = dir.filePath("broken.cue");
    // The cue sheet names a bin file that is never made, so the reader refuses it.
    testsupport::writeFile(cue, "FILE \"broken.bin\" BINARY\n  TRACK 01 AUDIO\n");
    struct Case {
        QStringList arguments, images;
        int exitCode;
        QString first;
    };
    // Named with --drive, the image is an argument mistake with exit 2. Found in the drive list,
    // it is the no-disc failure with exit 1. In both cases the second line starts with the cue's
    // path and a colon.
    const Case cases[] = {
        {{"--drive", cue, "--out", out.path()}, {}, 2, "No such drive or CD image: " + cue},
        {{"--out", out.path()}, {cue}, 1, "Please load an audio CD into your CD drive!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const RipRun run = runRip(c.arguments, c.images);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // SkipEmptyParts drops the empty piece after the final newline, so exactly two lines
        // count.
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
        EXPECT_EQ(lines[0], c.first);
        EXPECT_TRUE(lines[1].startsWith(cue + ":")) << lines[1].toStdString();
        EXPECT_TRUE(riptest::filesIn(out.path()).isEmpty());
    }
}

// The command needs no display and loads no platform plugin at all (Qt names every plugin it
// looks at when asked to). Two encoding jobs write the files of one, byte for byte.
TEST(RipCommand, RunsWithoutAnyPlatformAndInParallelWritesTheSameFiles)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    QTemporaryDir one, two;
    const QStringList images{fourTrackDisc().cuePath()};
    RipRun runs[2];
    for (int k = 0; k < 2; ++k) {
        QProcess process;
        QProcessEnvironment env = headless(images);
        // QT_DEBUG_PLUGINS=1 makes Qt report on standard error the plugins it looks at. Any line
        // with "platforms" would show a platform plugin was sought.
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"),
                      {"--rip", "--jobs", QString::number(k + 1), "--out", (k == 0 ? one : two).path()});
        runs[k] = testsupport::finishProgram(process);
        ASSERT_EQ(runs[k].exitCode, 0) << runs[k].err.toStdString();
        EXPECT_FALSE(runs[k].err.contains("platforms", Qt::CaseInsensitive)) << runs[k].err.toStdString();
    }
    // The saved lines must match after the folder path is swapped, so parallel jobs still report
    // tracks in order.
    EXPECT_EQ(runs[1].out, QString(runs[0].out).replace(one.path(), two.path())) << "saved lines in track order";
    const QStringList files = riptest::filesIn(one.path());
    EXPECT_EQ(files, QStringList({"Playlist.pls", "Track-01.mp3", "Track-02.mp3", "Track-03.mp3", "Track-04.mp3"}));
    EXPECT_EQ(riptest::filesIn(two.path()), files);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // The folder path is swapped in the byte comparison because the playlist holds absolute
        // paths. The audio files must be identical as they are.
        EXPECT_EQ(testsupport::readFile(two.filePath(name)),
                  testsupport::readFile(one.filePath(name)).replace(one.path().toUtf8(), two.path().toUtf8()));
    }
}

TEST(RipCommand, EveryFormatAndTheDefaultFolder)
{
    testsupport::TempSettings temp;
    QTemporaryDir base;
    // No --out is given, so files go under rip_folder into an artist/album folder. With the lookup
    // off that folder is "Unknown Artist/Unknown Album".
    temp.writeIni("[general]\ncddb_automatically=0\ncreate_playlist=0\n[folder]\nrip_folder=" + base.path().toUtf8() + "\n");
    const QString derived = base.path() + "/Unknown Artist/Unknown Album";
    for (const char* format : {"wav", "ogg", "mp3"}) {
        SCOPED_TRACE(format);
        const RipRun run = runRip({"--format", format, "--tracks", "2-3"}, {fourTrackDisc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(riptest::filesIn(derived).contains(QStringLiteral("Track-03.") + format));
    }
    // All three formats share the one derived folder: two tracks times three extensions, six
    // files.
    EXPECT_EQ(riptest::filesIn(derived), QStringList({"Track-02.mp3", "Track-02.ogg", "Track-02.wav", "Track-03.mp3",
                                                      "Track-03.ogg", "Track-03.wav"}));
}

// The lookup runs as in the window: with the setting on, or with --cddb; --no-cddb wins over
// the setting. Of several matches the first names the disc.
TEST(RipCommand, NamesAndFolderFromCddbUnlessTurnedOff)
{
    rippertest::CddbDiscEntry entry;
    entry.artist = "Madredeus";
    entry.album = "O Espírito da Paz";
    entry.titles = {QStringLiteral("Ao Longe o Mar"), QStringLiteral("Vem"), QStringLiteral("Haja o Que Houver"),
                    QStringLiteral("As Brumas")};
    rippertest::CddbDiscEntry other;
    other.category = "folk";
    other.artist = "Someone Else";
    other.album = "Another Disc";
    other.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Read by the server's handler on each request; the loop sets it before each run.
    std::atomic<bool> several = false;
    cddbtest::CddbTestServer server([&](const cddbtest::Request& r) {
        return several ? rippertest::answerWithEntries(r, {entry, other}) : rippertest::answerWithEntry(r, entry);
    });
    testsupport::TempSettings temp;
    QTemporaryDir base;
    // Only the CDDB server points at the test server; the MusicBrainz and cover-art entries are
    // pointed elsewhere. The text ends inside [general], so each case can append its own
    // cddb_automatically line.
    const QByteArray ini = "[musicbrainz]\nserver=http://127.0.0.1:9\n[coverart]\nserver=http://127.0.0.1:9\n[cddb]\nserver=" + server.address().toUtf8() + "\n[folder]\nrip_folder=" + base.path().toUtf8()
        + "\n[general]\ncreate_playlist=0\n";

    struct Case {
        const char* what;
        QByteArray automatically;
        QStringList flags;
        QString file;
        bool several = false;
    };
    // Track 2 of the entry is "Vem", so a named rip saves Vem.wav under artist/album. The
    // --no-cddb case falls back to the unnamed folder and Track-02.
    const Case cases[] = {
        {"setting on", "1", {}, base.path() + "/Madredeus/O Espírito da Paz/Vem.wav"},
        {"--cddb", "0", {"--cddb"}, base.path() + "/Madredeus/O Espírito da Paz/Vem.wav"},
        {"--no-cddb", "1", {"--no-cddb"}, base.path() + "/Unknown Artist/Unknown Album/Track-02.wav"},
        {"several matches", "1", {}, base.path() + "/Madredeus/O Espírito da Paz/Vem.wav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is rewritten for each case: the shared text plus that case's setting.
        temp.writeIni(ini + "cddb_automatically=" + c.automatically + "\n");
        several = c.several;
        const RipRun run = runRip(QStringList{"--format", "wav", "--tracks", "2"} + c.flags, {fourTrackDisc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "Track 02\t" + c.file + "\n");
        EXPECT_TRUE(QFile::exists(c.file));
    }
}

// A lookup that cannot reach the server says why on standard error; the rip goes on under the
// names the disc was read with.
TEST(RipCommand, UnreachableCddbServerIsReportedAndTheRipGoesOn)
{
    QByteArray address;
    {
        // The server lives only in this block. Once it is destroyed, its address has nothing
        // behind it, and the lookup's connection is refused.
        cddbtest::CddbTestServer gone([](const cddbtest::Request&) { return cddbtest::Reply::hangup(); });
        address = gone.address().toUtf8();
    }
    testsupport::TempSettings temp;
    QTemporaryDir base;
    temp.writeIni("[musicbrainz]\nserver=http://127.0.0.1:9\n[coverart]\nserver=http://127.0.0.1:9\n[cddb]\nserver=" + address + "\n[folder]\nrip_folder=" + base.path().toUtf8()
                  + "\n[general]\ncreate_playlist=0\ncddb_automatically=1\n");
    const RipRun run = runRip({"--format", "wav", "--tracks", "2"}, {fourTrackDisc().cuePath()});
    const QString file = base.path() + "/Unknown Artist/Unknown Album/Track-02.wav";
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Track 02\t" + file + "\n");
    // The standard error holds exactly this one line and nothing more. Its text comes from the
    // refused connection.
    EXPECT_EQ(run.err, "Could not reach the CDDB server: connection refused\n");
    EXPECT_TRUE(QFile::exists(file));
}

// The tags of a disc the lookup named, read back by independent readers: the entry's own
// spelling of the title, the track as n/total, the year and genre of the entry; an entry
// without year or genre gives no year and the category as the genre.
TEST(RipCommand, TagsCarryTheEntrysTitleTrackYearAndGenre)
{
    rippertest::CddbDiscEntry entry;
    entry.artist = "Marillion";
    entry.album = "Misplaced";
    entry.year = "1985";
    entry.genre = "Progressive Rock";
    entry.titles = {QStringLiteral("Pseudo Silk"), QStringLiteral("Mr. Jones & Co"), QStringLiteral("Heart"),
                    QStringLiteral("Lords")};
    cddbtest::CddbTestServer server([&](const cddbtest::Request& r) { return rippertest::answerWithEntry(r, entry); });
    testsupport::TempSettings temp;
    // No rip_folder here; --out names the folder for both formats.
    temp.writeIni("[musicbrainz]\nserver=http://127.0.0.1:9\n[coverart]\nserver=http://127.0.0.1:9\n[cddb]\nserver=" + server.address().toUtf8() + "\n[general]\ncddb_automatically=1\ncreate_playlist=0\n");
    QTemporaryDir out;
    for (const char* format : {"mp3", "ogg"}) {
        SCOPED_TRACE(format);
        const RipRun run = runRip({"--format", format, "--tracks", "2", "--out", out.path()}, {fourTrackDisc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // "Mr. Jones & Co" gives the file name "Mr- Jones - Co", by the same replacement of '.' and
    // '&' as the window's rename.
    EXPECT_EQ(riptest::filesIn(out.path()), QStringList({"Mr- Jones - Co.mp3", "Mr- Jones - Co.ogg"}));
    EXPECT_EQ(riptest::mutagenFrames(out.filePath("Mr- Jones - Co.mp3")),
              QStringList({"version=2.3", "TALB=Misplaced", "TCON=Progressive Rock", "TDRC=1985", // TYER, as
                           "TIT2=Mr. Jones & Co", "TPE1=Marillion", "TRCK=2/4"}));                 // mutagen names it
    const riptest::ToolRun comments = riptest::runTool("vorbiscomment", {"-l", out.filePath("Mr- Jones - Co.ogg")});
    // vorbiscomment lists the comments in the order written. TRACKNUMBER and TRACKTOTAL are
    // separate fields rather than "2/4".
    EXPECT_EQ(QString::fromUtf8(comments.out).split('\n', Qt::SkipEmptyParts),
              QStringList({"TITLE=Mr. Jones & Co", "ARTIST=Marillion", "ALBUM=Misplaced", "GENRE=Progressive Rock",
                           "DATE=1985", "TRACKNUMBER=2", "TRACKTOTAL=4"}));

    // The server's handler captured the entry by reference, so the next lookup answers without
    // year or genre. The genre then falls back to the entry's category, which is expected as
    // "rock".
    entry.year = "";
    entry.genre = "";
    const RipRun plain = runRip({"--format", "mp3", "--tracks", "3", "--out", out.path()}, {fourTrackDisc().cuePath()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(riptest::mutagenFrames(out.filePath("Heart.mp3")),
              QStringList({"version=2.3", "TALB=Misplaced", "TCON=rock", "TIT2=Heart", "TPE1=Marillion", "TRCK=3/4"}));
}

TEST(RipCommand, MistakesAndFailuresHaveTheirExitCodes)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    QTemporaryDir out;
    // A directory already holds the first file's name, so writing track 01 fails with exit 1.
    ASSERT_TRUE(QDir(out.path()).mkdir("Track-01.wav"));  // in the way of the first file
    QTemporaryDir busy;
    // The test holds the folder's lock itself, so the program finds another rip writing there.
    const ripper::FolderLock otherRip(busy.path());
    const QString image = fourTrackDisc().cuePath();
    struct Case {
        QStringList arguments;
        QStringList images;
        int exitCode;
        QString err;  // the start of the complaint
    };
    const Case cases[] = {
        {{"--format", "opus"}, {image}, 2, "Unknown format: opus"},
        {{"--tracks", "2-x"}, {image}, 2, "Not a track list: 2-x"},
        {{"--tracks", "7"}, {image}, 2, "No track 7 on the disc"},
        {{"--cddb", "--no-cddb"}, {image}, 2, "--cddb and --no-cddb exclude each other"},
        {{"--loud"}, {image}, 2, "Unknown argument: --loud"},
        {{"--out"}, {image}, 2, "--out needs a value"},
        {{"--jobs", "0"}, {image}, 2, "--jobs needs a number from 1 to 64"},
        {{"--jobs", "two"}, {image}, 2, "--jobs needs a number from 1 to 64"},
        {{"--drive", "/no/such.cue"}, {image}, 2, "No such drive or CD image: /no/such.cue"},
        {{}, {}, 1, "Please load an audio CD into your CD drive!"},
        {{"--format", "wav", "--out", out.path()}, {image}, 1, "Track 01 could not be written to " + out.path()},
        {{"--format", "wav", "--out", busy.path()}, {image}, 1, "Another rip is writing into " + busy.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const RipRun run = runRip(c.arguments, c.images);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        // Only the last line is checked, so lines printed before the complaint, such as a reader's
        // reason, do not matter.
        EXPECT_TRUE(!lines.isEmpty() && lines.last().startsWith(c.err)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // The failed rip left the blocking directory as it was, empty, and wrote nothing beside it.
    EXPECT_EQ(riptest::filesIn(out.path()), QStringList{"Track-01.wav"});
    EXPECT_TRUE(riptest::filesIn(out.filePath("Track-01.wav")).isEmpty());
    EXPECT_TRUE(riptest::filesIn(busy.path()).isEmpty());
}

// Ctrl+C or SIGTERM while the second of three tracks is encoded (a two-minute track, so the
// signal surely comes before its end): exit 130, the first file and nothing else (no partial file, no temporary file, no playlist).
TEST(RipCommand, InterruptedDuringTheSecondTrackKeepsTheFirstFileOnly)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\n");
    // The middle track is 9000 frames, 9000/75 = 120 s, long enough for the signal to arrive while
    // it is still being encoded.
    const TestDisc disc({75, 9000, 75}, QStringLiteral("long"));
    struct Case {
        const char* format;
        int signal;
    };
    for (const Case& c : {Case{"mp3", SIGINT}, Case{"ogg", SIGINT}, Case{"mp3", SIGTERM}}) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.signal));
        QTemporaryDir out;
        QProcess process;
        start(process, {"--format", c.format, "--out", out.path()}, {disc.cuePath()});
        // The first line says track 01 is saved: track 02 has begun.
        QByteArray seen;
        // Waits up to 60 s at a time for output, until the first complete line has arrived.
        while (!seen.contains('\n') && process.waitForReadyRead(60000))
            seen += process.readAllStandardOutput();
        ASSERT_TRUE(seen.startsWith("Track 01\t")) << seen.toStdString();
        ::kill(pid_t(process.processId()), c.signal);
        const RipRun run = testsupport::finishProgram(process);
        // Both SIGINT and SIGTERM are expected to end with 130.
        EXPECT_EQ(run.exitCode, 130) << run.err.toStdString();
        // Only the first track's file remains: no part of track 2, no temporary file and no
        // playlist.
        EXPECT_EQ(riptest::filesIn(out.path()), QStringList{QStringLiteral("Track-01.") + c.format});
    }
}
