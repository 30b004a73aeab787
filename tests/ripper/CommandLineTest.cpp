// The ripper's headless commands, run as a user would run them: no display, output on the
// console.
#include "TestDiscs.h"
#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using rippertest::TestDisc;

namespace {

// The outcome of one run. exitCode stays -1 when the process crashed or was killed.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun ripper(const QStringList& arguments, const QStringList& images)
{
    QProcess process;
    QProcessEnvironment env = testsupport::headlessEnvironment();
    // The images are passed joined with ':', and the program lists them as drives in that order.
    env.insert(QStringLiteral("ORVANE_CD_IMAGES"), images.join(QLatin1Char(':')));
    process.setProcessEnvironment(env);
    // The program is found through ORVANE_PROGRAM_DIR, a path given at build time.
    process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"), arguments);
    ProgramRun run;
    // A run still going after 60 seconds is killed and reaped. The failure is recorded, and
    // exitCode -1 is returned with empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "still running: " << qPrintable(arguments.join(' '));
        return run;
    }
    // A crash counts as -1, so an abnormal exit never passes as exit code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

TEST(HeadlessCommands, ListDrivesPrintsIndexNameAndPathInComboOrder)
{
    testsupport::TempSettings temp;
    const TestDisc second({10}, QStringLiteral("second"));
    const QString first = rippertest::twelveTrackDisc().cuePath();
    const ProgramRun run = ripper({"--list-drives"}, {first, second.cuePath()});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // Each line holds an index, the cue's file name and its full path, separated by tabs, in the
    // order the images were given.
    EXPECT_EQ(QString::fromLocal8Bit(run.out), "0\tdisc.cue\t" + first + "\n1\tsecond.cue\t" + second.cuePath() + "\n");

    // With no images the command still succeeds and prints nothing.
    const ProgramRun none = ripper({"--list-drives"}, {});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
}

TEST(HeadlessCommands, TocPrintsTheTrackListRows)
{
    testsupport::TempSettings temp;
    const TestDisc other({20, 20}, QStringLiteral("other"));
    const QString twelve = rippertest::twelveTrackDisc().cuePath();
    const ProgramRun run = ripper({"--toc"}, {twelve, other.cuePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QStringList lines = QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);
    // The fields are the track, its save-as name (mp3 by default), length as mm:ss,ff at 75 frames
    // a second, size in MiB, and frames. For example, 15000 frames is 200 s, shown as 03:20,00,
    // and 15000 × 2352 = 35,280,000 bytes, or 33.65 M.
    EXPECT_EQ(lines[0], "01\tTrack-01.mp3\t03:20,00\t   33.65 M\t15000");
    EXPECT_EQ(lines[1], "02\tTrack-02.mp3\t00:00,13\t    0.03 M\t13");
    EXPECT_EQ(lines[11], "12\tTrack-12.mp3\t00:01,25\t    0.22 M\t100");

    // The drive by index, by path, or an image not in the list; the format's extension.
    const TestDisc unlisted({30}, QStringLiteral("unlisted"));
    struct Case {
        QStringList arguments;
        const char* firstLine;
    };
    const Case cases[] = {
        {{"--toc", "--drive", "1", "--format", "wav"}, "01\tTrack-01.wav\t00:00,20\t    0.04 M\t20"},
        {{"--format", "ogg", "--drive", other.cuePath()}, "01\tTrack-01.ogg\t00:00,20\t    0.04 M\t20"},
        {{"--drive", unlisted.cuePath(), "--format", "mp3"}, "01\tTrack-01.mp3\t00:00,30\t    0.07 M\t30"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        // "--toc" is prepended when a case leaves it out, so options may come before or after it.
        if (arguments.first() != "--toc")
            arguments.prepend("--toc");
        const ProgramRun r = ripper(arguments, {twelve, other.cuePath()});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(arguments.join(' ')) << r.err.constData();
        // Only the first line is compared; that is enough to tell which drive and which extension
        // were used.
        EXPECT_EQ(QString::fromLocal8Bit(r.out).section(QLatin1Char('\n'), 0, 0), c.firstLine)
            << qPrintable(arguments.join(' '));
    }
}

TEST(HeadlessCommands, TocWithoutAReadableDiscSaysSoAndFails)
{
    testsupport::TempSettings temp;
    const TestDisc broken({10}, QStringLiteral("broken"));
    // Without its data file the image is refused when read.
    ASSERT_TRUE(QFile::remove(broken.binPath()));
    for (const QStringList& images : {QStringList{}, QStringList{broken.cuePath()}}) {
        const ProgramRun run = ripper({"--toc"}, images);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(images.join(':'));
        EXPECT_EQ(run.out, "");
        // A refused image: the reader's reason follows on a line of its own.
        const QStringList lines = QString::fromLocal8Bit(run.err).split('\n', Qt::SkipEmptyParts);
        // With no images only the "load a CD" line appears. A refused image adds a second line
        // that begins with its path and a colon.
        ASSERT_EQ(lines.size(), images.isEmpty() ? 1 : 2) << run.err.toStdString();
        EXPECT_EQ(lines[0], "Please load an audio CD into your CD drive!");
        if (!images.isEmpty()) {
            EXPECT_TRUE(lines[1].startsWith(broken.cuePath() + ":")) << lines[1].toStdString();
        }
    }
}

TEST(HeadlessCommands, BadArgumentsAreNamed)
{
    testsupport::TempSettings temp;
    const QString twelve = rippertest::twelveTrackDisc().cuePath();
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--toc", "--format", "opus"}, "Unknown format: opus"},
        {{"--toc", "--format"}, "--format needs a value"},
        {{"--toc", "--drive", "3"}, "No drive 3"},
        {{"--toc", "--drive", "/no/such/disc.cue"}, "No such drive or CD image: /no/such/disc.cue"},
        {{"--toc", "--verbose"}, "Unknown argument: --verbose"},
        {{"--list-drives", "extra"}, "--list-drives takes no arguments"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = ripper(c.arguments, {twelve});
        // Bad arguments exit with 2, apart from the 1 of a missing disc, and print nothing on
        // standard output.
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(c.arguments.join(' ')) << ": " << run.err.constData();
        EXPECT_EQ(run.out, "");
    }
}

TEST(HeadlessCommands, HelpNamesThem)
{
    const ProgramRun run = ripper({"--help"}, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--list-drives"));
    // The help text shows the --toc syntax with both of its options.
    EXPECT_TRUE(run.out.contains("--toc [--drive D] [--format mp3|wav|ogg]"));
}
