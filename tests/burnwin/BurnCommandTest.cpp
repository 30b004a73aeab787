/*
 * Runs the burner's command line as a child process without a display, then checks its output, its
 * exit codes and the images its image recorder leaves in the test's own folder. Most tests launch
 * it through start or burner. start sets the environment and leaves the process running, for tests
 * that must signal it or race two of them. burner also waits and returns stdout, stderr and the
 * exit code. Where the content of an image matters, audio images are ripped back with the ripper's
 * command line and their PCM compared with the source WAVs, and ISO images are listed or extracted
 * with isoinfo.
 */
#include "BurnWindowFixture.h"

#include "support/ExternalTool.h"
#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using burnwintest::BurnWindowFixture;

namespace {

// Converts to std::string so QString text can be streamed into gtest messages and compared with
// EXPECT_EQ.
std::string s(const QString& text) { return text.toStdString(); }

using testsupport::ProgramRun;

// The burner's command line without a display, writing to `imageFolder` ("none": no recorder).
void start(QProcess& process, const QStringList& arguments, const QString& imageFolder)
{
    // The recorder folder is inserted into the headless environment, so the child sees exactly the
    // folder given here (or "none"), whatever this test process holds in its own environment.
    QProcessEnvironment env = testsupport::headlessEnvironment();
    env.insert(QStringLiteral("ORVANE_IMAGE_RECORDER_DIR"), imageFolder);
    process.setProcessEnvironment(env);
    // Only starts the process. Callers either wait through testsupport::finishProgram or act on
    // the process while it runs, as the interrupt and race tests do.
    process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDBurner"), arguments);
}

// Runs the burner to its end and returns its exit code together with everything it wrote to stdout
// and stderr.
ProgramRun burner(const QStringList& arguments, const QString& imageFolder)
{
    QProcess process;
    start(process, arguments, imageFolder);
    return testsupport::finishProgram(process);
}

TEST(BurnCommand, AudioCompilationFromAPlaylistRipsBackBitExact)
{
    BurnWindowFixture f;
    // Three different lengths of 75, 151 and 40 blocks, so a track that is swapped or cut short on
    // the disc cannot match its source.
    const QStringList files = {f.wav(QStringLiteral("a.wav"), 75), f.wav(QStringLiteral("b.wav"), 151),
                               f.wav(QStringLiteral("c.wav"), 40)};
    const QString playlist = f.path(QStringLiteral("list.m3u"));
    // The entries are bare names of files beside the playlist, with CRLF line ends between them.
    testsupport::writeFile(playlist, "a.wav\r\nb.wav\r\nc.wav\r\n");

    // --image-name fixes the image's base name, so afterwards the folder must hold exactly My
    // Disc.bin and My Disc.cue.
    const ProgramRun run = burner({"--burn", "--playlist", playlist, "--image-name", "My Disc", "--speed", "16"},
                                  f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(s(lines.first()), "Preparing to Write Disc....");
    EXPECT_TRUE(lines.contains(QStringLiteral("Preparing to Write Track 2")));
    // Track 3 is the last, so its final progress line shows both the track and the whole disc at
    // 100%.
    EXPECT_TRUE(lines.contains(QStringLiteral("Writing Track 03.... track 3 100% total 100%"))) << s(run.out);
    EXPECT_EQ(s(lines.last()), "Writing Complete!");
    EXPECT_EQ(s(f.images().join(", ")), "My Disc.bin, My Disc.cue");

    QTemporaryDir out;
    // The default ripper settings leave the disc unnamed, so the ripped files sort in track order
    // and line up with files by index.
    const std::vector<QByteArray> ripped = burnwintest::ripBack(QDir(f.imageFolder()).filePath("My Disc.cue"), out.path());
    ASSERT_EQ(ripped.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ripped[i], burnwintest::pcmOf(files[int(i)])) << "track " << i + 1;
}

// A WAV file whose LIST/INFO chunk names its title and artist, as taggers write them.
QString taggedWav(const burnertest::BurnerFixture& f, const QString& name, int blocks, const QByteArray& title,
                  const QByteArray& artist)
{
    // Appends a LIST chunk after the chunks the fixture wrote and then patches every size it
    // affects. pcmOf walks chunk headers to find the data chunk, so the audio is still found
    // unchanged.
    const QString path = f.wav(name, blocks);
    QByteArray info = "INFO";
    for (const auto& [id, text] : {std::pair{"INAM", title}, std::pair{"IART", artist}}) {
        // Each INFO sub-chunk holds the text plus its NUL, padded to an even length. For "Band A"
        // the value is 6 + 1 = 7 bytes, padded to 8, while its size field records 7.
        QByteArray value = text + '\0';
        if (value.size() & 1)
            value += '\0';
        // The four zero bytes are a size placeholder that the next line fills in. It sits just
        // before the value, at info.size() - value.size() - 4.
        info += id + QByteArray(4, '\0') + value;
        qToLittleEndian<quint32>(quint32(text.size() + 1), info.data() + info.size() - value.size() - 4);
    }
    // The LIST chunk is its id, a size placeholder, then info ("INFO" plus the sub-chunks). Its
    // size counts everything after the size field, which is exactly info.size().
    QByteArray file = testsupport::readFile(path) + "LIST" + QByteArray(4, '\0') + info;
    qToLittleEndian<quint32>(quint32(info.size()), file.data() + file.size() - info.size() - 4);
    // The RIFF size at offset 4 covers the whole file minus its 8-byte header. It must be
    // rewritten because the LIST chunk made the file longer.
    qToLittleEndian<quint32>(quint32(file.size() - 8), file.data() + 4);
    testsupport::writeFile(path, file);
    return path;
}

// The burned image names its compilation and each track, from the tags or else the file's
// name, so the ripper names the files with no database to ask; texts a cue sheet cannot hold
// are made harmless.
TEST(BurnCommand, ABurnedCompilationCarriesItsTitlesBackToTheRipper)
{
    BurnWindowFixture f;
    // The first file is tagged through LIST/INFO and the second through the MP3's own tags. The
    // third has no tags, so its title must come from its file name.
    const QStringList files = {
        taggedWav(f, QStringLiteral("1.wav"), 75, "Opening \"Theme\"", "Band A"),
        f.mp3(QStringLiteral("2.mp3"), 1, {{}, {}, QStringLiteral("Second\tSong\r\nTITLE \"Injected\""),
                                            QStringLiteral("Band B")}),
        f.wav(QStringLiteral("Closing Time.wav"), 40)};
    const QString playlist = f.path(QStringLiteral("Road Trip.m3u"));
    testsupport::writeFile(playlist, "1.wav\r\n2.mp3\r\nClosing Time.wav\r\n");
    // Burned first, under another name and without a playlist, to give the bin that the playlist
    // run must reproduce byte for byte. Titles may change only the cue sheet.
    const QByteArray binBefore = [&] {
        // Today's audio of the same compilation, burned under another name without a playlist.
        const ProgramRun run = burner({"--burn", "--image-name", "Plain", files[0], files[1], files[2]}, f.imageFolder());
        EXPECT_EQ(run.exitCode, 0) << s(run.err);
        return testsupport::readFile(QDir(f.imageFolder()).filePath("Plain.bin"));
    }();
    const ProgramRun run = burner({"--burn", "--playlist", playlist, "--image-name", "Trip"}, f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    const QDir images(f.imageFolder());
    EXPECT_EQ(testsupport::readFile(images.filePath("Trip.bin")), binBefore);

    const QStringList sheet = QString::fromUtf8(testsupport::readFile(images.filePath("Trip.cue"))).split('\n');
    // Keeps only title and performer lines. Disc-level lines are unindented and track-level lines
    // are indented by four spaces.
    const QStringList texts = sheet.filter(QRegularExpression(QStringLiteral("^ *(TITLE|PERFORMER) ")));
    // Expected: the disc title is the playlist's base name, and double quotes become single
    // quotes. The tab, the CR and the LF each become a space, which gives two spaces before TITLE.
    // Differing artists give Various Artists at disc level, and the untagged WAV gets a title but
    // no performer.
    EXPECT_EQ(texts, QStringList({"TITLE \"Road Trip\"", "PERFORMER \"Various Artists\"",
                                  "    TITLE \"Opening 'Theme'\"", "    PERFORMER \"Band A\"",
                                  "    TITLE \"Second Song  TITLE 'Injected'\"", "    PERFORMER \"Band B\"",
                                  "    TITLE \"Closing Time\""}))
        << s(sheet.join('\n'));
    // Without a playlist the image's name is the title.
    EXPECT_TRUE(testsupport::readFile(images.filePath("Plain.cue")).contains("\nTITLE \"Plain\"\n"));

    // Every database at a port where nothing answers: the names come from the sheet alone.
    QTemporaryDir out;
    // cddb_automatically=1 makes the ripper try to name the disc. With every server unreachable,
    // the names it gives its files can only come from the cue sheet's titles.
    const std::vector<QByteArray> ripped = burnwintest::ripBack(
        images.filePath("Trip.cue"), out.path(),
        "[general]\ncddb_automatically=1\ncreate_playlist=0\n[cddb]\nserver=http://127.0.0.1:9\n"
        "[musicbrainz]\nserver=http://127.0.0.1:9\n[coverart]\nserver=http://127.0.0.1:9\n");
    QStringList names;
    QDirIterator found(out.path(), {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        names << QDir(out.path()).relativeFilePath(found.next());
    // Sorted, the names put Closing Time first, then Opening, then Second. ripBack returns the PCM
    // in that same order.
    names.sort();
    EXPECT_EQ(names, QStringList({"Closing Time.wav", "Opening 'Theme'.wav", "Second Song  TITLE 'Injected'.wav"}));
    // Index 0 is Closing Time (files[2]) and index 1 is Opening 'Theme' (files[0]). The MP3 at
    // index 2 is decoded audio and has no WAV to compare with.
    ASSERT_EQ(ripped.size(), 3u);
    EXPECT_EQ(ripped[0], burnwintest::pcmOf(files[2]));
    EXPECT_EQ(ripped[1], burnwintest::pcmOf(files[0]));
}

TEST(BurnCommand, Mp3CdBecomesAnIsoImageAndATestRunWritesNothing)
{
    BurnWindowFixture f;
    const QString mp3 = f.mp3(QStringLiteral("song.mp3"), 1);
    // --test runs the whole burn but must leave the image folder empty.
    ProgramRun run = burner({"--burn", "--test", mp3}, f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    EXPECT_TRUE(f.images().isEmpty());
    // --mp3cd makes a data disc, so the only image is songs.iso and progress is reported for files
    // rather than tracks.
    run = burner({"--burn", "--mp3cd", "--no-cache", "--image-name", "songs", mp3}, f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Writing Files.... total 100%"))) << s(run.out);
    EXPECT_EQ(s(f.images().join(", ")), "songs.iso");
}

TEST(BurnCommand, RefusalsAndBadArgumentsGiveTheirMessageAndExitCode)
{
    BurnWindowFixture f;
    const QString wav = f.wav(QStringLiteral("a.wav"), 30);
    const QString notAudio = f.path(QStringLiteral("notes.wav"));
    testsupport::writeFile(notAudio, "not audio at all");
    const QString empty = f.path(QStringLiteral("empty.m3u"));
    testsupport::writeFile(empty, "");
    // Playlists that are no files: a pipe nobody writes, endless zeros. Refused at once.
    const QString fifo = f.path(QStringLiteral("pipe.m3u"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeros = f.path(QStringLiteral("zeros.pls"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    // withRecorder false passes "none", so no image recorder exists at all. Exit code 1 is a
    // refusal of a well-formed command. Exit code 2 is a command line that cannot be parsed or
    // that does not fit the recorder, such as an unoffered speed or an unknown recorder index.
    const struct {
        QStringList arguments;
        bool withRecorder;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--burn", wav}, false, 1, "A drive is not selected or does not exist."},
        {{"--burn", "--playlist", empty}, true, 1, "Please add audio files and try again!"},
        {{"--burn", "--playlist", fifo}, true, 1, "Cannot open the file"},
        {{"--burn", "--playlist", zeros}, true, 1, "Cannot open the file"},
        {{"--burn", "--mp3cd", wav}, true, 1, "Please add audio files and try again!"},
        {{"--burn", notAudio}, true, 1, "Invalid Audio Format...High quality .wav and .mp3 files only!"},
        {{"--burn"}, true, 2, "--burn needs --playlist FILE or audio files"},
        {{"--burn", "--playlist", empty, wav}, true, 2, "Give either --playlist FILE or audio files, not both"},
        {{"--burn", "--fast", wav}, true, 2, "Unknown argument: --fast"},
        {{"--burn", "--speed", "3", wav}, true, 2, "Speed 3 is not offered by this recorder"},
        {{"--burn", "--recorder", "7", wav}, true, 2, "No recorder 7"},
        {{"--burn", "--image-name", "a/b", wav}, true, 2, "Not a file name: a/b"},
        {{"--burn", "--playlist"}, true, 2, "--playlist needs a value"},
        {{"--erase", "--quick"}, true, 2, "Unknown argument: --quick"},
        {{"--erase"}, false, 1, "A drive is not selected or does not exist."},
    };
    // Each case is a separate run against the same folder, so any case that left an image would
    // show up at the end.
    for (const auto& c : cases) {
        const ProgramRun run = burner(c.arguments, c.withRecorder ? f.imageFolder() : QStringLiteral("none"));
        EXPECT_EQ(run.exitCode, c.exitCode) << s(c.arguments.join(' ')) << ": " << s(run.err);
        // Only the start of stderr is compared, so a message may carry detail after it.
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.message))) << s(run.err);
    }
    // No case, whether refused or malformed, may leave anything in the folder.
    EXPECT_TRUE(f.images().isEmpty());
}

TEST(BurnCommand, DiscsOfMoreThan99TracksAndNamesACueSheetCannotHoldAreRefused)
{
    BurnWindowFixture f;
    const QString wav = f.wav(QStringLiteral("a.wav"), 1);
    const QString hundred = f.path(QStringLiteral("hundred.m3u"));
    // The same file is listed 100 times, one more than the refusal allows.
    testsupport::writeFile(hundred, QByteArray("a.wav\r\n").repeated(100));
    // The newline case expects stderr to start with "two", the text before the newline, so the
    // name is refused without printing the rest.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--burn", "--playlist", hundred}, 1, "An audio CD holds at most 99 tracks. Please remove some and try again!"},
        {{"--burn", "--image-name", "my \"best\" disc", wav}, 2, "Not a file name: my \"best\" disc"},
        {{"--burn", "--image-name", "two\nlines", wav}, 2, "Not a file name: two"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = burner(c.arguments, f.imageFolder());
        EXPECT_EQ(run.exitCode, c.exitCode) << s(c.arguments.join(' ')) << ": " << s(run.err);
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.message))) << s(run.err);
    }
    EXPECT_TRUE(f.images().isEmpty());
    // An MP3 CD has no tracks to count.
    const QString mp3 = f.mp3(QStringLiteral("song.mp3"));
    // A hundred copies of one MP3 on a test run. Exit code 0 shows the 99-track limit is not
    // applied, and --test keeps the folder empty.
    QStringList many{"--burn", "--mp3cd", "--test"};
    for (int i = 0; i < 100; ++i)
        many << mp3;
    EXPECT_EQ(burner(many, f.imageFolder()).exitCode, 0);
}

TEST(BurnCommand, Mp3CdHoldsEveryFileAskedForOrNothing)
{
    BurnWindowFixture f;
    const QString one = f.mp3(QStringLiteral("song.mp3"));
    const QString upper = f.mp3(QStringLiteral("SONG.MP3"));
    QDir(f.dir.path()).mkdir(QStringLiteral("other"));
    const QString other = f.mp3(QStringLiteral("other/song.mp3"));
    const QString wav = f.wav(QStringLiteral("a.wav"), 30);

    // One WAV among MP3s fails the whole MP3 CD with exit code 1, naming the WAV, and no ISO is
    // written.
    ProgramRun run = burner({"--burn", "--mp3cd", one, wav}, f.imageFolder());
    EXPECT_EQ(run.exitCode, 1) << s(run.err);
    EXPECT_EQ(s(run.err.trimmed()), "Cannot go on an MP3 CD (MP3 files only): " + s(wav));
    EXPECT_TRUE(f.images().isEmpty());

    // song.mp3 twice, SONG.MP3 and other/song.mp3 all land in the ISO's root. The first keeps its
    // name, and each later one that clashes regardless of case gets " (2)", " (3)" or " (4)" in
    // the order given, the duplicate included.
    run = burner({"--burn", "--mp3cd", "--image-name", "songs", one, upper, other, one}, f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    const testsupport::ToolRun listing =
        testsupport::runTool(QStringLiteral("isoinfo"), {"-R", "-f", "-i", QDir(f.imageFolder()).filePath("songs.iso")});
    ASSERT_EQ(listing.exitCode, 0);
    QStringList names = QString::fromUtf8(listing.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(s(names.join(", ")), "/SONG (2).MP3, /song (3).mp3, /song (4).mp3, /song.mp3");
}

TEST(BurnCommand, BurnsIntoOneFolderAtOnceNeitherShareNorReplaceAnImage)
{
    BurnWindowFixture f;
    const QString a = f.wav(QStringLiteral("a.wav"), 150);
    const QString b = f.wav(QStringLiteral("b.wav"), 90);
    const QString mp3 = f.mp3(QStringLiteral("song.mp3"));
    // Five rounds of two racing processes, first for an audio CD and then for an MP3 CD.
    constexpr int rounds = 5;
    for (const bool mp3cd : {false, true}) {
        const QStringList arguments = mp3cd ? QStringList{"--burn", "--mp3cd", mp3} : QStringList{"--burn", a, b};
        for (int round = 0; round < rounds; ++round) {
            // Both start within the same second, so both pick the same name first.
            QProcess first, second;
            start(first, arguments, f.imageFolder());
            start(second, arguments, f.imageFolder());
            const ProgramRun one = testsupport::finishProgram(first);
            const ProgramRun two = testsupport::finishProgram(second);
            EXPECT_EQ(one.exitCode, 0) << s(one.err);
            EXPECT_EQ(two.exitCode, 0) << s(two.err);
        }
    }
    const QDir folder(f.imageFolder());
    // Each audio round leaves two bins and two cues, and each MP3 round two ISOs: 4 + 2 = 6 files
    // per round, 30 in all. QDir::Hidden also counts any hidden leftover.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 6 * rounds) << "no temporary file is left";
    const QStringList cues = folder.entryList({"*.cue"}, QDir::Files);
    const QStringList isos = folder.entryList({"*.iso"}, QDir::Files);
    ASSERT_EQ(cues.size(), 2 * rounds);
    ASSERT_EQ(isos.size(), 2 * rounds);
    // Every bin must hold 150 + 90 = 240 blocks of 2352 bytes, 564480 bytes, and all bins must be
    // identical, so no run wrote into another's bin.
    const QByteArray audio = testsupport::readFile(folder.filePath(QFileInfo(cues.first()).completeBaseName() + ".bin"));
    EXPECT_EQ(audio.size(), (150 + 90) * 2352);
    for (const QString& cue : cues) {
        const QString base = QFileInfo(cue).completeBaseName();
        // Each cue must name the bin with its own base name, not the name the other process picked
        // first.
        EXPECT_TRUE(testsupport::readFile(folder.filePath(cue)).startsWith("FILE \"" + base.toUtf8() + ".bin\" BINARY")) << s(cue);
        EXPECT_EQ(testsupport::readFile(folder.filePath(base + ".bin")), audio) << s(cue);
    }
    for (const QString& iso : isos) {
        const testsupport::ToolRun song =
            testsupport::runTool(QStringLiteral("isoinfo"), {"-R", "-i", folder.filePath(iso), "-x", "/song.mp3"});
        // Extracting /song.mp3 from every ISO shows that no run's ISO was cut short or mixed with
        // another's.
        EXPECT_EQ(song.out, testsupport::readFile(mp3)) << s(iso);
    }

    // A name given for the image is that name or nothing: an image of that name stays as it is.
    ASSERT_EQ(burner({"--burn", "--image-name", "mine", a}, f.imageFolder()).exitCode, 0);
    const QByteArray mine = testsupport::readFile(folder.filePath("mine.bin"));
    // The clash is by name, not by file. mine.iso does not exist, yet the MP3 CD is refused
    // because an image named mine is already there.
    const ProgramRun again = burner({"--burn", "--mp3cd", "--image-name", "mine", mp3}, f.imageFolder());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(s(again.err.trimmed()), "An image named mine is already in " + s(f.imageFolder()));
    EXPECT_EQ(testsupport::readFile(folder.filePath("mine.bin")), mine);
    EXPECT_FALSE(folder.exists("mine.iso"));
}

TEST(BurnCommand, AnImageFolderThatCannotBeMadeIsNamedWithTheReasonBeforeAnythingIsCached)
{
    BurnWindowFixture f;
    const QString wav = f.wav(QStringLiteral("a.wav"), 30);
    const QString blocker = f.path(QStringLiteral("blocker"));
    testsupport::writeFile(blocker, "a file, not a folder");
    // A folder below a regular file cannot be created, and creating it fails with Not a directory.
    const QString folder = QDir(blocker).filePath(QStringLiteral("images"));
    const ProgramRun run = burner({"--burn", wav}, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("The drive is not ready (1002).\nThe image folder ") + folder
                                 + QStringLiteral(" cannot be made: Not a directory")))
        << s(run.err);
    // The absence of any Caching line shows that the folder was checked before any input was
    // cached.
    EXPECT_FALSE(run.out.contains(QStringLiteral("Caching"))) << s(run.out);
}

TEST(BurnCommand, InterruptCancelsTheRunAndLeavesNoImage)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        BurnWindowFixture f;
        // About twenty minutes of audio: far longer than the moment it takes to send the signal.
        const QString big = f.wav(QStringLiteral("big.wav"), 90000, true);
        QProcess process;
        start(process, {"--burn", "--no-cache", big, big}, f.imageFolder());
        QByteArray out;
        // Reads stdout until track 1 starts, waiting up to 60 s each time, so the signal lands
        // while writing is under way.
        while (!out.contains("Writing Track 01") && process.waitForReadyRead(60000))
            out += process.readAllStandardOutput();
        ASSERT_TRUE(out.contains("Writing Track 01")) << out.toStdString();
        ::kill(pid_t(process.processId()), signal);
        const ProgramRun run = testsupport::finishProgram(process);
        // SIGINT and SIGTERM must both give exit code 130 here, with the cancel message on stderr
        // and no partial image left.
        EXPECT_EQ(run.exitCode, 130) << s(run.err);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Writing Cancelled......"))) << s(run.err);
        EXPECT_TRUE(f.images().isEmpty()) << s(f.images().join(", "));
    }
}

TEST(BurnCommand, FilesWhoseNamesAreNoUtf8AreBurnedByTheirBytes)
{
    // "café.wav" and "café.mp3" as a Latin-1 system named them, given through a shell so the
    // bytes reach the program unchanged.
    BurnWindowFixture f;
    const QString wav = f.wav(QStringLiteral("a.wav"), 75);
    const QString mp3 = f.mp3(QStringLiteral("b.mp3"), 1);
    // The raw bytes of the fixture's folder, used to build names that a QString cannot carry
    // unchanged.
    const QByteArray folder = QFile::encodeName(f.path(QString()));
    // Hard links give the existing WAV and MP3 the non-UTF-8 names without copying them.
    ASSERT_EQ(::link(QFile::encodeName(wav).constData(), (folder + "/caf\xe9.wav").constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(mp3).constData(), (folder + "/caf\xe9.mp3").constData()), 0);
    for (const bool mp3cd : {false, true}) {
        const QString name = mp3cd ? QStringLiteral("data") : QStringLiteral("audio");
        QProcess process;
        // The names are given as relative paths, so the process runs in the folder that holds
        // them.
        process.setWorkingDirectory(QFile::decodeName(folder));
        QProcessEnvironment env = testsupport::headlessEnvironment();
        env.insert(QStringLiteral("ORVANE_IMAGE_RECORDER_DIR"), f.imageFolder());
        process.setProcessEnvironment(env);
        // $0 is the program path passed after the script. printf's octal escape produces the
        // single byte, so the argument arrives as that byte and not as UTF-8.
        const QString script = mp3cd ? QStringLiteral("exec \"$0\" --burn --mp3cd --image-name data \"$(printf 'caf\\351.mp3')\"")
                                     : QStringLiteral("exec \"$0\" --burn --image-name audio \"$(printf 'caf\\351.wav')\"");
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDBurner")});
        const ProgramRun run = testsupport::finishProgram(process);
        EXPECT_EQ(run.exitCode, 0) << s(run.err);
        EXPECT_TRUE(f.images().contains(name + (mp3cd ? QStringLiteral(".iso") : QStringLiteral(".bin"))))
            << s(f.images().join(", "));
    }
    // A playlist written on a Latin-1 system names it by the same bytes.
    testsupport::writeFile(f.path(QStringLiteral("latin1.m3u")), "caf\xe9.wav\r\n");
    const ProgramRun listed =
        burner({"--burn", "--playlist", f.path(QStringLiteral("latin1.m3u")), "--image-name", "listed"}, f.imageFolder());
    EXPECT_EQ(listed.exitCode, 0) << s(listed.err);
    EXPECT_TRUE(f.images().contains(QStringLiteral("listed.bin"))) << s(f.images().join(", "));

    // The audio image holds the WAV's sound.
    QTemporaryDir out;
    // Only the audio image is ripped. The ISO is checked only by its presence.
    const std::vector<QByteArray> ripped = burnwintest::ripBack(QDir(f.imageFolder()).filePath("audio.cue"), out.path());
    EXPECT_EQ(ripped.size(), 1u);
    if (!ripped.empty()) {
        EXPECT_EQ(ripped[0], burnwintest::pcmOf(wav));
    }
    // Names Qt cannot hold are removed by their bytes.
    ::unlink((folder + "/caf\xe9.wav").constData());
    ::unlink((folder + "/caf\xe9.mp3").constData());
}

TEST(BurnCommand, TerminatedWhileWaitingOnAnInputEndsAtOnceAsTerminated)
{
    // A playlist that is a pipe nobody writes: the burner either refuses it at once or waits
    // on it; SIGTERM then ends it as terminated (a shell's 143), with nothing written.
    BurnWindowFixture f;
    const QString fifo = f.path(QStringLiteral("list.m3u"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    start(process, {"--burn", "--playlist", fifo}, f.imageFolder());
    ASSERT_TRUE(process.waitForStarted());
    // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open, so the first
    // success shows that the burner has opened the playlist and is reading it.
    int writer = -1;
    QDeadlineTimer guard(60000);
    while (writer < 0 && process.state() == QProcess::Running && !guard.hasExpired()) {
        writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            process.waitForFinished(20);
    }
    // The burner ended without ever opening the pipe. That passes only as a refusal with exit code
    // 1.
    if (writer < 0) {
        const ProgramRun run = testsupport::finishProgram(process);
        EXPECT_EQ(run.exitCode, 1) << "a pipe refused as a playlist: " << s(run.err);
    } else {
        ::kill(pid_t(process.processId()), SIGTERM);
        // The write end stays open until the burner has gone, so it never sees end of file and can
        // stop only through the signal.
        ASSERT_TRUE(process.waitForFinished(30000));
        ::close(writer);
        // QProcess reports a death by signal as CrashExit with the signal number as exitCode, so
        // these lines show the burner ended through SIGTERM itself.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), SIGTERM);
    }
    EXPECT_TRUE(f.images().isEmpty());
}

TEST(BurnCommand, ListsRecordersErasesAndExplainsItself)
{
    BurnWindowFixture f;
    ProgramRun run = burner({"--list-recorders"}, f.imageFolder());
    ASSERT_EQ(run.exitCode, 0) << s(run.err);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The image recorder is listed last with fourteen speeds: 48x down to 4x in steps of 4, then
    // 2x and 1x.
    EXPECT_TRUE(lines.last().endsWith(f.imageFolder() + ":   Image Recorder Orvane\t48x 44x 40x 36x 32x 28x 24x 20x 16x 12x 8x 4x 2x 1x"))
        << s(lines.last());

    // The text before the line's first tab is handed back unchanged as --recorder, so listing a
    // recorder and choosing it must agree on that text.
    const QString index = lines.last().section(QLatin1Char('\t'), 0, 0);
    run = burner({"--erase", "--full", "--recorder", index}, f.imageFolder());
    EXPECT_EQ(run.exitCode, 0) << s(run.err);
    EXPECT_EQ(s(run.out), "Erasing Disc...Please Wait!\nErase operation complete!\n");

    run = burner({"--help"}, f.imageFolder());
    EXPECT_EQ(run.exitCode, 0);
    // Spot-checks the usage text for the synopsis of each mode.
    for (const char* option : {"--list-recorders", "--burn (--playlist FILE | FILE...)", "--erase [--full]"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(option))) << option;
}

} // namespace
