// The editor's command line, run as the program: --info and --convert, checked against
// independent tools (ffprobe, mpg123, sox) where they are installed, and its exit codes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ProgramRun;

// Starts the program with the headless environment and returns what testsupport::finishProgram
// reports, including the exit code and the captured output and error text.
ProgramRun run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(testsupport::headlessEnvironment());
    p.start(program, arguments);
    return testsupport::finishProgram(p);
}

// True when the tool is found on the search path.
bool have(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// ORVANE_PROGRAM_DIR is a build-time macro holding the folder of the built editor.
const QString kEditor = QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneAudioEditor");

TEST(EditorCommandLine, ConvertsAndDescribesFilesOtherToolsAgreeWith)
{
    // sox makes the input tone and ffprobe judges each output, so without both tools there is
    // nothing to check against.
    if (!have("sox") || !have("ffprobe"))
        GTEST_SKIP() << "sox and ffprobe make and check the files";
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // sox writes a 2-second 440 Hz sine at 44100 Hz, stereo, 16 bit. Two seconds times 44100 is
    // the 88200 samples expected from --info.
    ASSERT_EQ(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                           QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                           QStringLiteral("16"), tone, QStringLiteral("synth"), QStringLiteral("2"),
                                           QStringLiteral("sine"), QStringLiteral("440")})
                  .exitCode,
              0);
    const ProgramRun info = run(kEditor, {QStringLiteral("--info"), tone});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Format: PCM 16 bit, 44100 Hz, stereo")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Length: 0:02.000 (88200 samples)"))) << info.out.toStdString();

    // Each case gives an output name whose extension chooses the format, the options added after
    // input and output, and the one line ffprobe must print for it.
    struct Case {
        const char* name;
        QStringList options;
        const char* probe; // codec,rate,channels as ffprobe prints them
    };
    // Cases without options expect the tone's own 44100 Hz stereo. The exceptions are the G.721
    // and G.723 files, which are expected at 8000 Hz mono whatever the input.
    const Case cases[] = {
        {"a.mp3", {QStringLiteral("--rate"), QStringLiteral("22050"), QStringLiteral("--bitrate"), QStringLiteral("64"),
                   QStringLiteral("--channels"), QStringLiteral("1")}, "mp3,22050,1"},
        {"a.ogg", {}, "vorbis,44100,2"},
        {"a.wma", {QStringLiteral("--wma-profile"), QStringLiteral("18")}, "wmav2,22050,1"},
        {"a.mp2", {}, "mp2,44100,2"},
        {"a.wav", {QStringLiteral("--bits"), QStringLiteral("24"), QStringLiteral("--rate"), QStringLiteral("48000")},
         "pcm_s24le,48000,2"},
        {"a.g721", {}, "adpcm_g726le,8000,1"},
        {"a.flac", {}, "flac,44100,2"},
        {"a.aiff", {}, "pcm_s16be,44100,2"},
        {"a.au", {}, "pcm_s16be,44100,2"},
        {"a.g723", {}, "adpcm_g726le,8000,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        const ProgramRun convert = run(kEditor, QStringList{QStringLiteral("--convert"), tone, out} + c.options);
        ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
        // ffprobe prints only the listed stream fields, comma-separated and without a section
        // prefix (csv=p=0), so a single-stream file yields exactly one line like the case's probe
        // string.
        const ProgramRun probe = run(QStringLiteral("ffprobe"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                               QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                               QStringLiteral("csv=p=0"), out});
        EXPECT_EQ(probe.out.trimmed(), QString::fromLatin1(c.probe));
        // The editor must also be able to describe every file it has just written.
        EXPECT_EQ(run(kEditor, {QStringLiteral("--info"), out}).exitCode, 0);
    }
    // When mpg123 is installed, it decodes the MP3 as a second, independent reader of that file.
    if (have("mpg123")) {
        const ProgramRun decode = run(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"),
                                                          dir.filePath(QStringLiteral("dec.wav")), dir.filePath(QStringLiteral("a.mp3"))});
        EXPECT_EQ(decode.exitCode, 0);
    }

    // Raw out and back: the format given describes both.
    const QStringList raw{QStringLiteral("--raw"), QStringLiteral("alaw"), QStringLiteral("--rate"),
                          QStringLiteral("8000"), QStringLiteral("--channels"), QStringLiteral("1")};
    // A-law stores one byte per sample, and 2 seconds at 8000 Hz mono is 16000 samples. The raw
    // file must therefore be 16000 bytes.
    ASSERT_EQ(run(kEditor, QStringList{QStringLiteral("--convert"), tone, dir.filePath(QStringLiteral("a.pcm"))} + raw).exitCode, 0);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("a.pcm"))).size(), 16000);
    // A headerless raw file says nothing about its own format, so the same options are given again
    // to read it back. The WAV made from it must hold the same 16000 samples.
    ASSERT_EQ(run(kEditor, QStringList{QStringLiteral("--convert"), dir.filePath(QStringLiteral("a.pcm")),
                                       dir.filePath(QStringLiteral("back.wav"))} + raw).exitCode, 0);
    EXPECT_TRUE(run(kEditor, {QStringLiteral("--info"), dir.filePath(QStringLiteral("back.wav"))})
                    .out.contains(QStringLiteral("(16000 samples)")));
}

TEST(EditorCommandLine, ExitCodesSayWhatWentWrong)
{
    QTemporaryDir dir;
    // Exit code 2 marks a bad command line, and 1 marks an input that cannot be read. The relative
    // a.wav and a.raw do not exist, yet those cases still expect 2, so option errors must be
    // reported before any input is opened.
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--info")}, 2},
        {{QStringLiteral("--info"), dir.filePath(QStringLiteral("missing.wav"))}, 1},
        {{QStringLiteral("--convert"), dir.filePath(QStringLiteral("missing.wav"))}, 2},
        {{QStringLiteral("--convert"), QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("--rate"), QStringLiteral("fast")}, 2},
        {{QStringLiteral("--convert"), QStringLiteral("a.wav"), QStringLiteral("b.wma"), QStringLiteral("--wma-profile"), QStringLiteral("99")}, 2},
        {{QStringLiteral("--convert"), QStringLiteral("a.raw"), QStringLiteral("b.wav"), QStringLiteral("--raw"), QStringLiteral("mp3")}, 2},
        {{QStringLiteral("--convert"), dir.filePath(QStringLiteral("missing.wav")), dir.filePath(QStringLiteral("b.wav"))}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun r = run(kEditor, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Every failure, whatever its code, must explain itself on standard error.
        EXPECT_FALSE(r.err.isEmpty());
    }
    // Only the last case writes into dir. It fails on its missing input and must not leave a
    // partial b.wav behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.wav"))));
}

} // namespace
