// The editor's command line, run as the program: --info and --convert, checked against
// independent tools (ffprobe, mpg123, sox) where they are installed, and its exit codes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "decoders/SndfileReader.h"
#include "support/ProgramRun.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using testsupport::ProgramRun;

ProgramRun run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(testsupport::headlessEnvironment());
    p.start(program, arguments);
    return testsupport::finishProgram(p);
}

bool have(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

const QString kEditor = QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneAudioEditor");

TEST(EditorCommandLine, ConvertsAndDescribesFilesOtherToolsAgreeWith)
{
    if (!have("sox") || !have("ffprobe"))
        GTEST_SKIP() << "sox and ffprobe make and check the files";
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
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

    struct Case {
        const char* name;
        QStringList options;
        const char* probe; // codec,rate,channels as ffprobe prints them
    };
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
        const ProgramRun probe = run(QStringLiteral("ffprobe"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                               QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                               QStringLiteral("csv=p=0"), out});
        EXPECT_EQ(probe.out.trimmed(), QString::fromLatin1(c.probe));
        EXPECT_EQ(run(kEditor, {QStringLiteral("--info"), out}).exitCode, 0);
    }
    if (have("mpg123")) {
        const ProgramRun decode = run(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"),
                                                          dir.filePath(QStringLiteral("dec.wav")), dir.filePath(QStringLiteral("a.mp3"))});
        EXPECT_EQ(decode.exitCode, 0);
    }

    // Raw out and back: the format given describes both.
    const QStringList raw{QStringLiteral("--raw"), QStringLiteral("alaw"), QStringLiteral("--rate"),
                          QStringLiteral("8000"), QStringLiteral("--channels"), QStringLiteral("1")};
    ASSERT_EQ(run(kEditor, QStringList{QStringLiteral("--convert"), tone, dir.filePath(QStringLiteral("a.pcm"))} + raw).exitCode, 0);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("a.pcm"))).size(), 16000);
    ASSERT_EQ(run(kEditor, QStringList{QStringLiteral("--convert"), dir.filePath(QStringLiteral("a.pcm")),
                                       dir.filePath(QStringLiteral("back.wav"))} + raw).exitCode, 0);
    EXPECT_TRUE(run(kEditor, {QStringLiteral("--info"), dir.filePath(QStringLiteral("back.wav"))})
                    .out.contains(QStringLiteral("(16000 samples)")));
}

TEST(EditorCommandLine, ExitCodesSayWhatWentWrong)
{
    QTemporaryDir dir;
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
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.wav"))));
}

} // namespace

namespace {

std::vector<std::int16_t> samplesOf(const QString& path)
{
    std::string error;
    auto reader = decoders::SndfileReader::open(QFile::encodeName(path).toStdString(), error);
    if (!reader)
        return {};
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> chunk(4096 * std::size_t(reader->channels()));
    for (std::int64_t n; (n = reader->read(chunk.data(), 4096)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + n * reader->channels());
    return all;
}

} // namespace

// --apply runs the menus' call on the file (or the frames --select names) and saves the result;
// --wave-image paints the wave pane into a picture. Both without a display.
TEST(EditorCommandLine, AppliesEffectsAndPaintsWavePictures)
{
    if (!have("sox"))
        GTEST_SKIP() << "sox makes the input";
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_EQ(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                           QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), tone,
                                           QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                           QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.25")})
                  .exitCode,
              0);
    const std::vector<std::int16_t> input = samplesOf(tone);
    ASSERT_EQ(input.size(), 88200u);

    const QString louder = dir.filePath(QStringLiteral("louder.wav"));
    ProgramRun r = run(kEditor, {QStringLiteral("--apply"), QStringLiteral("amplify:200"), tone, louder});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<std::int16_t> doubled = samplesOf(louder);
    ASSERT_EQ(doubled.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(doubled[i], 2 * input[i]) << "sample " << i;

    const QString part = dir.filePath(QStringLiteral("part.wav"));
    r = run(kEditor, {QStringLiteral("--apply"), QStringLiteral("Invert"), QStringLiteral("--select"), QStringLiteral("100-200"), tone, part});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<std::int16_t> inverted = samplesOf(part);
    ASSERT_EQ(inverted.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const bool inside = i >= 200 && i < 400; // frames 100 to 199, two channels
        ASSERT_EQ(inverted[i], inside ? std::int16_t(-input[i]) : input[i]) << "sample " << i;
    }

    const QString picture = dir.filePath(QStringLiteral("wave.png"));
    r = run(kEditor, {QStringLiteral("--wave-image"), tone, picture, QStringLiteral("--size"), QStringLiteral("400x120")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(picture);
    EXPECT_EQ(image.size(), QSize(400, 120));
    // The sine's envelope is drawn: the picture holds more than its background colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2);

    const struct {
        QStringList arguments;
        int exitCode;
    } refusals[] = {
        {{QStringLiteral("--apply"), QStringLiteral("Bogus"), tone, part}, 2},
        {{QStringLiteral("--apply"), QStringLiteral("LowPass:fast,100"), tone, part}, 2},
        {{QStringLiteral("--apply"), QStringLiteral("Invert"), QStringLiteral("--select"), QStringLiteral("9-99999999"), tone, part}, 2},
        {{QStringLiteral("--apply"), QStringLiteral("Invert"), dir.filePath(QStringLiteral("missing.wav")), part}, 1},
        {{QStringLiteral("--wave-image"), tone, picture, QStringLiteral("--size"), QStringLiteral("big")}, 2},
        {{QStringLiteral("--wave-image"), tone, picture, QStringLiteral("--start"), QStringLiteral("50"), QStringLiteral("--end"), QStringLiteral("10")}, 2},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        r = run(kEditor, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}
