// Files made by other tools (sox, lame, oggenc, ffmpeg) open in the editor with the right
// rate, channels and length, and their samples match a reference decode: exactly for PCM
// (sox's own 16-bit WAV of the same sound), within the codec for lossy ones.

#include "audioeditor/EditorEngine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace audioeditor;

namespace {

bool tool(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct ToolCase {
    const char* name;      // the file made
    const char* program;   // made by
    const char* arguments; // %in is the reference WAV, %out the file; blank-separated
    int rate;
    int channels;
    bool exact;            // PCM: equal to the reference sample for sample
    double tolerance;      // lossy: largest RMS difference against the reference (full scale 1)
    int extraFrames = 0;   // formats without gapless information may carry the codec's padding
};

// The RMS difference of `got` against `expected` at the best delay of `got` (a codec's own
// delay, when the format does not say it), over the first second.
double rmsDifference(const std::vector<float>& got, const std::vector<float>& expected, int maxDelay)
{
    double best = 1e9;
    const std::size_t n = std::min<std::size_t>(44100, expected.size());
    for (int delay = 0; delay <= maxDelay; ++delay) {
        if (got.size() < n + std::size_t(delay))
            break;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += double(got[i + std::size_t(delay)] - expected[i]) * double(got[i + std::size_t(delay)] - expected[i]);
        best = std::min(best, std::sqrt(sum / double(n)));
    }
    return best;
}

std::vector<float> left(const EditorEngine& engine)
{
    const DocumentState& s = engine.document()->state();
    std::vector<float> out(static_cast<std::size_t>(s.length()));
    s.channels[0].read(0, s.length(), out.data());
    return out;
}

class ToolMadeFiles : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolMadeFiles, OpenWithTheirFormatAndSamples)
{
    const ToolCase c = GetParam();
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("ref.wav"));
    // Two seconds of a 440 Hz tone at half level, 44.1 kHz stereo 16-bit.
    if (!tool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                       QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), reference,
                                       QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                       QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}))
        GTEST_SKIP() << "sox makes the reference";
    const QString out = dir.filePath(QString::fromLatin1(c.name));
    QStringList arguments = QString::fromLatin1(c.arguments).split(u' ', Qt::SkipEmptyParts);
    for (QString& a : arguments)
        a = a == u"%in" ? reference : a == u"%out" ? out : a;
    if (!tool(QString::fromLatin1(c.program), arguments))
        GTEST_SKIP() << c.program << " is not installed or cannot make " << c.name;

    EditorEngine engine;
    engine.setTempDirectory(dir.path());
    ASSERT_TRUE(engine.Open(reference));
    const std::vector<float> expected = left(engine);
    ASSERT_TRUE(engine.Open(out)) << engine.lastError().toStdString();
    const DocumentState& s = engine.document()->state();
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channelCount(), c.channels);
    const std::int64_t wanted = std::int64_t(2) * c.rate;
    EXPECT_GE(s.length(), wanted);
    EXPECT_LE(s.length(), wanted + c.extraFrames);
    EXPECT_TRUE(engine.openWarning().isEmpty()) << engine.openWarning().toStdString();
    EXPECT_FALSE(engine.FileInfo().Description.isEmpty());
    if (c.rate != 44100)
        return;
    const std::vector<float> got = left(engine);
    if (c.exact) {
        EXPECT_EQ(got, expected);
    } else {
        EXPECT_LT(rmsDifference(got, expected, c.extraFrames), c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, ToolMadeFiles,
    ::testing::Values(
        ToolCase{"a.aiff", "sox", "%in %out", 44100, 2, true, 0},
        ToolCase{"a.aifc", "sox", "%in -e signed-integer %out", 44100, 2, true, 0},
        ToolCase{"a.au", "sox", "%in %out", 44100, 2, true, 0},
        ToolCase{"a.snd", "sox", "%in -t au %out", 44100, 2, true, 0},
        ToolCase{"a.flac", "sox", "%in %out", 44100, 2, true, 0},
        ToolCase{"f32.wav", "sox", "%in -e floating-point -b 32 %out", 44100, 2, true, 0},
        ToolCase{"s24.wav", "sox", "%in -b 24 %out", 44100, 2, true, 0},
        ToolCase{"ext.wav", "ffmpeg", "-v error -i %in -c:a pcm_s24le -rf64 always %out", 44100, 2, true, 0},
        ToolCase{"a.mp3", "lame", "--quiet -b 192 %in %out", 44100, 2, false, 0.02},
        ToolCase{"a.mp2", "ffmpeg", "-v error -i %in -c:a mp2 -b:a 256k %out", 44100, 2, false, 0.02, 2048},
        ToolCase{"a.ogg", "oggenc", "-Q -q 5 %in -o %out", 44100, 2, false, 0.01},
        ToolCase{"a.wma", "ffmpeg", "-v error -i %in -c:a wmav2 -b:a 128k %out", 44100, 2, false, 0.05, 4096},
        ToolCase{"a.avi", "ffmpeg", "-v error -i %in -c:a pcm_s16le %out", 44100, 2, true, 0},
        ToolCase{"a.vox", "sox", "%in -r 8000 -c 1 -t vox %out", 8000, 1, false, 0},
        ToolCase{"raw.g726", "ffmpeg", "-v error -i %in -ar 8000 -ac 1 -c:a g726le -b:a 32k -f g726le %out", 8000, 1,
                 false, 0}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
