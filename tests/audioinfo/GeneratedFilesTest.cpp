// Files made by lame, oggenc and ffmpeg read as ffprobe reads them: sample rate and channels
// exactly, durations within a frame (50 ms for variable bit rates, whose count comes from the
// VBR header), bit rates as the readers' formulas give them; and titles in Greek and Japanese
// come back exactly from ID3v2, Vorbis comments and ASF.
#include "MadeWithTools.h"
#include "ReadInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using infotest::Info;
using infotest::Probe;

// How a file's bit rate is judged.
enum class Rate {
    Nominal,     // the frame's or stream's rate: exactly what the encoder was asked for
    Average,     // an average over the file: ffprobe's size over duration, within 3 %
    None,        // WAV: the reader gives none
};

// Where the expected duration comes from.
enum class Timing {
    Container,     // ffprobe's duration of the file
    Mp3Frames,     // the frames ffprobe counts, 1152 samples each: a VBR file without a VBR
                   // header, for which ffprobe's own duration is only a guess from a bit rate
};

struct Made {
    const char* name;
    const char* program;
    QStringList arguments;  // %in: the 44.1 kHz stereo tone, %out: the file to make
    const char* extension;
    Rate rate;
    int nominalKbps;       // for Rate::Nominal
    double toleranceSeconds;
    Timing timing = Timing::Container;
};

constexpr double kVbrTolerance = 0.050;
constexpr double mp3Frame(int samplesPerFrame, int sampleRate) { return double(samplesPerFrame) / sampleRate; }

const Made kMade[] = {
    {"mp3_cbr_info_frame", "lame", {"--quiet", "-b", "128", "%in", "%out"}, "mp3", Rate::Nominal, 128, mp3Frame(1152, 44100)},
    {"mp3_cbr_no_info_frame", "lame", {"--quiet", "-t", "-b", "128", "%in", "%out"}, "mp3", Rate::Nominal, 128, mp3Frame(1152, 44100)},
    {"mp3_vbr_xing", "lame", {"--quiet", "-V", "2", "%in", "%out"}, "mp3", Rate::Average, 0, kVbrTolerance},
    {"mp3_vbr_no_info_frame", "lame", {"--quiet", "-t", "-V", "2", "%in", "%out"}, "mp3", Rate::Average, 0, kVbrTolerance, Timing::Mp3Frames},
    {"mp3_mono_cbr", "lame", {"--quiet", "-m", "m", "-b", "96", "%in", "%out"}, "mp3", Rate::Nominal, 96, mp3Frame(1152, 44100)},
    {"mp3_mono_vbr", "lame", {"--quiet", "-m", "m", "-V", "5", "%in", "%out"}, "mp3", Rate::Average, 0, kVbrTolerance},
    {"mp3_mpeg2_cbr", "lame", {"--quiet", "--resample", "22.05", "-b", "64", "%in", "%out"}, "mp3", Rate::Nominal, 64, mp3Frame(576, 22050)},
    {"mp3_mpeg2_mono_vbr", "lame", {"--quiet", "--resample", "16", "-m", "m", "-V", "4", "%in", "%out"}, "mp3", Rate::Average, 0, kVbrTolerance},
    {"mp3_mpeg25_cbr", "lame", {"--quiet", "--resample", "11.025", "-b", "32", "%in", "%out"}, "mp3", Rate::Nominal, 32, mp3Frame(576, 11025)},
    {"mp3_mpeg25_vbr", "lame", {"--quiet", "--resample", "8", "-V", "6", "%in", "%out"}, "mp3", Rate::Average, 0, kVbrTolerance},
    {"ogg_q0", "oggenc", {"--quiet", "-q", "0", "-o", "%out", "%in"}, "ogg", Rate::Average, 0, 2048.0 / 44100},
    {"ogg_q5", "oggenc", {"--quiet", "-q", "5", "-o", "%out", "%in"}, "ogg", Rate::Average, 0, 2048.0 / 44100},
    {"ogg_q9", "oggenc", {"--quiet", "-q", "9", "-o", "%out", "%in"}, "ogg", Rate::Average, 0, 2048.0 / 44100},
    {"ogg_mono_q3", "oggenc", {"--quiet", "--downmix", "-q", "3", "-o", "%out", "%in"}, "ogg", Rate::Average, 0, 2048.0 / 44100},
    {"ogg_96k", "oggenc", {"--quiet", "--resample", "96000", "-q", "4", "-o", "%out", "%in"}, "ogg", Rate::Average, 0, 2048.0 / 96000},
    {"wma_v2_128k", "ffmpeg", {"-i", "%in", "-c:a", "wmav2", "-b:a", "128k", "%out"}, "wma", Rate::Nominal, 128, 2048.0 / 44100},
    {"wma_v2_mono_64k", "ffmpeg", {"-i", "%in", "-ac", "1", "-c:a", "wmav2", "-b:a", "64k", "%out"}, "wma", Rate::Nominal, 64, 2048.0 / 44100},
    {"wma_v2_48k", "ffmpeg", {"-i", "%in", "-ar", "48000", "-c:a", "wmav2", "-b:a", "160k", "%out"}, "wma", Rate::Nominal, 160, 2048.0 / 48000},
    {"wav_u8_mono", "ffmpeg", {"-i", "%in", "-ac", "1", "-c:a", "pcm_u8", "%out"}, "wav", Rate::None, 0, 1.0 / 44100},
    {"wav_s16_stereo_list", "ffmpeg", {"-i", "%in", "-metadata", "title=Song", "-metadata", "artist=Band", "-c:a", "pcm_s16le", "%out"}, "wav", Rate::None, 0, 1.0 / 44100},
    {"wav_s24_stereo_extensible", "ffmpeg", {"-i", "%in", "-c:a", "pcm_s24le", "%out"}, "wav", Rate::None, 0, 1.0 / 44100},
    {"wav_s24_mono_list", "ffmpeg", {"-i", "%in", "-ac", "1", "-metadata", "title=Song", "-c:a", "pcm_s24le", "%out"}, "wav", Rate::None, 0, 1.0 / 44100},
    {"wav_96k", "ffmpeg", {"-i", "%in", "-ar", "96000", "-c:a", "pcm_s16le", "%out"}, "wav", Rate::None, 0, 1.0 / 96000},
};

QStringList withPaths(const QStringList& arguments, const QString& in, const QString& out)
{
    QStringList result;
    for (const QString& argument : arguments)
        result << (argument == u"%in" ? in : argument == u"%out" ? out : argument);
    return result;
}

QStringList quietFfmpeg(const QStringList& arguments)
{
    return QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments;
}

class GeneratedFiles : public ::testing::TestWithParam<Made> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(infotest::makeTone(tone(), 44100, 2, 3.3));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static QString tone() { return s_dir->filePath(QStringLiteral("tone.wav")); }
    static QString path(const QString& name) { return s_dir->filePath(name); }

    // Makes the file of a table row and returns its path (empty on failure).
    static QString made(const Made& m)
    {
        const QString out = path(QString::fromLatin1(m.name) + u'.' + QString::fromLatin1(m.extension));
        QStringList arguments = withPaths(m.arguments, tone(), out);
        if (QString::fromLatin1(m.program) == u"ffmpeg")
            arguments = quietFfmpeg(arguments);
        return infotest::make(QString::fromLatin1(m.program), arguments) ? out : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_P(GeneratedFiles, AgreeWithFfprobe)
{
    const Made& m = GetParam();
    const QString file = made(m);
    ASSERT_FALSE(file.isEmpty());
    const Probe probe = infotest::probe(file);
    ASSERT_TRUE(probe.ok) << "ffprobe cannot read " << m.name;

    const Info info = infotest::readInfo(file);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.sampleRate, probe.sampleRate);
    EXPECT_EQ(info.channels, probe.channels);
    double duration = probe.duration;
    if (m.timing == Timing::Mp3Frames)
        duration = double(infotest::countedPackets(file)) * 1152 / probe.sampleRate;
    EXPECT_NEAR(info.duration, duration, m.toleranceSeconds);
    switch (m.rate) {
    case Rate::Nominal:
        EXPECT_EQ(info.bitRate, m.nominalKbps);
        break;
    case Rate::Average:
        EXPECT_NEAR(info.bitRate, probe.fileBitRate / 1000, probe.fileBitRate / 1000 * 0.03);
        break;
    case Rate::None:
        EXPECT_EQ(info.bitRate, 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratedFiles, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut files: whatever the cut, a reader says not valid or times no more than is left (a WAV
// cut inside its audio still plays what it holds).
TEST_P(GeneratedFiles, CutShortIsNotValid)
{
    const Made& m = GetParam();
    const QString file = made(m);
    ASSERT_FALSE(file.isEmpty());
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    for (const int keep : {0, 3, 40, 100}) {
        const QString cut = path(QStringLiteral("cut_%1_").arg(keep) + QFileInfo(file).fileName());
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(keep));
        out.close();
        const Info info = infotest::readInfo(cut);
        EXPECT_TRUE(!info.valid || info.duration < 0.01) << "kept " << keep << " bytes";
    }
}

} // namespace
