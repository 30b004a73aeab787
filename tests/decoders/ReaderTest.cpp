// Every reader, through the one interface: lengths, bounded reads in both sample types, and
// seeks that land on the frame.

#include "DecoderFixtures.h"

#include "decoders/OpenAudioReader.h"
#include "decoders/SampleConversion.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>

using namespace decodertest;

namespace {

// One test parameter: a container and codec that ffmpeg writes, and what the reader must report
// for it.
struct Format {
    const char* name;
    const char* file; // the extension is not what picks the reader
    QStringList codec;
    decoders::ReaderKind kind;
    // The tone is 1.5 s at 44100 Hz, so an exact length is 66150 frames.
    std::int64_t frames; // exact length, -1 when the format only gets close
    // False skips every seek check, for formats whose seeks do not land on the exact frame.
    bool exactSeek = true;
};

// gtest calls this to print a parameter, so failures show the format name.
void PrintTo(const Format& f, std::ostream* os)
{
    *os << f.name;
}

// Reads the whole file in pieces of odd sizes, checking that no read writes past its count.
template <typename Sample> std::vector<Sample> readAll(decoders::AudioReader& in)
{
    // Piece sizes cycle through 1, 333, 4096, 7 and 10000 frames, so reads cross the decoders'
    // internal block edges at many offsets.
    const unsigned channels = in.channels();
    std::vector<Sample> all;
    const std::int64_t pieces[] = {1, 333, 4096, 7, 10000};
    for (int i = 0;; ++i) {
        const std::int64_t want = pieces[i % 5];
        // One spare frame filled with 77 sits past `want`; any sample a read writes beyond its
        // count changes it.
        std::vector<Sample> buffer(std::size_t(want + 1) * channels, Sample(77));
        const std::int64_t got = in.read(buffer.data(), want);
        EXPECT_GE(got, 0) << in.errorText();
        EXPECT_LE(got, want);
        // A read of 0 ends the file, and an error (negative) also ends the loop after the failed
        // expectation.
        if (got <= 0)
            break;
        for (unsigned c = 0; c < channels; ++c)
            EXPECT_EQ(buffer[std::size_t(want) * channels + c], Sample(77)) << "written past the count";
        // Only the `got` frames are kept, never the sentinel frame.
        all.insert(all.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(got * channels));
    }
    return all;
}

class EveryReader : public ::testing::TestWithParam<Format> {};

TEST_P(EveryReader, ReadsWholeInBothTypesAndSeeksToTheFrame)
{
    const Format f = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(f.file);
    ASSERT_TRUE(makeTone(path, 44100, 2, 440, 1.5, f.codec));
    std::string why;
    auto in = decoders::openAudioReader(native(path), why);
    ASSERT_TRUE(in) << why;
    EXPECT_EQ(in->kind(), f.kind);
    EXPECT_EQ(in->sampleRate(), 44100u);
    EXPECT_EQ(in->channels(), 2u);
    if (f.frames >= 0) {
        EXPECT_EQ(in->lengthFrames(), f.frames);
    }

    const std::vector<std::int16_t> shorts = readAll<std::int16_t>(*in);
    // Halved because the tone is stereo.
    EXPECT_EQ(std::int64_t(shorts.size() / 2), in->lengthFrames()) << "the length is what reads give";
    // A zero-frame read must return 0; the const_cast is harmless because nothing may be written.
    EXPECT_EQ(in->read(const_cast<std::int16_t*>(shorts.data()), 0), 0);

    // Both sample types carry the same sound: 16-bit reads are the floats rounded. libvorbisfile
    // rounds its own 16-bit output (halves upwards), so a Vorbis sample may lie one step off.
    auto again = decoders::openAudioReader(native(path), why);
    // A fresh reader starts the float pass at frame 0 without relying on seek, which some formats
    // skip.
    ASSERT_TRUE(again) << why;
    const std::vector<float> floats = readAll<float>(*again);
    ASSERT_EQ(floats.size(), shorts.size());
    int worst = 0;
    for (std::size_t i = 0; i < floats.size(); ++i)
        worst = std::max(worst, std::abs(int(decoders::toInt16(floats[i])) - shorts[i]));
    EXPECT_LE(worst, f.kind == decoders::ReaderKind::Vorbis ? 1 : 0);

    if (!f.exactSeek)
        return;
    // Targets include frame 1 and the last 100 frames, where the read must stop exactly at the
    // end.
    for (const std::int64_t target :
         {std::int64_t(30000), std::int64_t(1), in->lengthFrames() - 100, std::int64_t(4567)}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(in->seek(target));
        std::vector<std::int16_t> piece(200);
        // At length - 100 this asks for exactly the 100 frames left; elsewhere the full 100 frames
        // are expected.
        ASSERT_EQ(in->read(piece.data(), 100), std::min<std::int64_t>(100, in->lengthFrames() - target));
        // 200 samples are 100 stereo frames, compared with the whole-file 16-bit read at sample
        // index target * 2.
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 200, shorts.begin() + target * 2));
    }
    // Seeking one frame past the end, or to a negative frame, must be refused.
    EXPECT_FALSE(in->seek(in->lengthFrames() + 1));
    EXPECT_FALSE(in->seek(-1));
}

// Parameter names become test names, such as EveryReader/Wav; Wma and M4a skip the length check,
// and M4a also skips seeks.
INSTANTIATE_TEST_SUITE_P(
    Decoders, EveryReader,
    ::testing::Values(Format{"Wav", "a.wav", {"-c:a", "pcm_s16le"}, decoders::ReaderKind::Pcm, 66150},
                      Format{"Aiff24", "a.aiff", {"-c:a", "pcm_s24be"}, decoders::ReaderKind::Pcm, 66150},
                      Format{"Flac", "a.flac", {"-c:a", "flac"}, decoders::ReaderKind::Pcm, 66150},
                      Format{"Mp3", "a.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, decoders::ReaderKind::Mpeg, 66150},
                      Format{"Ogg", "a.ogg", {"-c:a", "libvorbis", "-q:a", "4"}, decoders::ReaderKind::Vorbis, 66150},
                      Format{"Wma", "a.wma", {"-c:a", "wmav2", "-b:a", "128k"}, decoders::ReaderKind::Ffmpeg, -1},
                      Format{"M4a", "a.m4a", {"-c:a", "aac", "-b:a", "128k"}, decoders::ReaderKind::Ffmpeg, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenAudioReader, PicksTheReaderByContentsAndSaysWhyItRefuses)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // "-f" forces the container, so each extension names a different format from the contents.
    ASSERT_TRUE(makeTone(path("wave.mp3"), 44100, 2, 440, 0.3, {"-f", "wav", "-c:a", "pcm_s16le"}));
    ASSERT_TRUE(makeTone(path("mpeg.wav"), 44100, 2, 440, 0.3, {"-f", "mp3", "-c:a", "libmp3lame"}));
    ASSERT_TRUE(makeTone(path("vorbis.flac"), 44100, 2, 440, 0.3, {"-f", "ogg", "-c:a", "libvorbis"}));
    ASSERT_TRUE(makeTone(path("asf.ogg"), 44100, 2, 440, 0.3, {"-f", "asf", "-c:a", "wmav2"}));
    const struct {
        const char* file;
        decoders::ReaderKind kind;
    } found[] = {{"wave.mp3", decoders::ReaderKind::Pcm},
                 {"mpeg.wav", decoders::ReaderKind::Mpeg},
                 {"vorbis.flac", decoders::ReaderKind::Vorbis},
                 {"asf.ogg", decoders::ReaderKind::Ffmpeg}};
    for (const auto& c : found) {
        std::string why;
        auto in = decoders::openAudioReader(native(path(c.file)), why);
        ASSERT_TRUE(in) << c.file << ": " << why;
        EXPECT_EQ(in->kind(), c.kind) << c.file;
    }

    QFile text(path("text.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("This is not sound at all.\n").repeated(300));
    text.close();
    // A named pipe with a sound extension must be refused.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.wav")).constData(), 0600), 0);
    for (const char* refused : {"text.mp3", "pipe.wav", "missing.wav", ""}) {
        std::string why;
        // The empty name stands for the temporary folder itself, so a directory is among the
        // refused paths.
        EXPECT_FALSE(decoders::openAudioReader(native(refused[0] ? path(refused) : dir.path()), why)) << refused;
        EXPECT_FALSE(why.empty()) << refused;
    }
    // Leaving a reader out leaves its files unopened.
    std::string why;
    // With the FFmpeg reader masked out, the ASF file has no reader left that accepts it.
    EXPECT_FALSE(
        decoders::openAudioReader(native(path("asf.ogg")), why, decoders::kAllReaders & ~decoders::kFfmpegReader));
}

} // namespace
