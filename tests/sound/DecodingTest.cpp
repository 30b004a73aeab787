// Files decoded by the library, checked against the tools a user would decode them with.

#include "SoundTestSupport.h"

#include "sound/Bass.h"
#include "sound/BassWma.h"
#include "support/ExternalTool.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace soundtest;

namespace {

// Plays one stream to its end on a fresh disk device and returns what the device got.
Samples playToEnd(DiskDevice& device, HSTREAM s, bool wma = false)
{
    // Each helper call gets its own counter, so the wait below sees only this stream's end.
    EndCounter ends;
    if (wma) {
        EXPECT_NE(BASS_WMA_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends), 0u);
        EXPECT_TRUE(BASS_WMA_StreamPlay(s, 0, 0));
    } else {
        EXPECT_NE(BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends), 0u);
        // If the stream play call refuses the handle, the music play call is tried, so the same
        // helper also plays a loaded module (see the tracker test).
        EXPECT_TRUE(BASS_StreamPlay(s, 0, 0) || BASS_MusicPlay(s));
    }
    // The syncs are set before playback starts, so an end reached during the first buffer is still
    // counted.
    BASS_Start();
    // The wait succeeds only when the end sync has fired exactly once; a second call would also
    // fail the wait.
    EXPECT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    // The capture is cut to start at the first sound, so leading silence from the device does not
    // shift sample indexes.
    return fromFirstSound(device.finish());
}

HSTREAM openStream(const QString& path)
{
    // The temporary byte array from toLocal8Bit lives until the end of this full expression, so
    // the pointer stays valid for the whole call.
    return BASS_StreamCreateFile(0, (void*)path.toLocal8Bit().constData(), 0, 0, 0);
}

// One encoder and decoder pair: the encoder tool makes the coded file from the WAV, and the
// decoder's raw output is the reference the library must match.
struct ToolCase {
    const char* name;
    const char* extension;
    QStringList encode;  // arguments after the tool; %in and %out replaced
    const char* encoder;
    QStringList decode;  // raw 16-bit output on stdout; %out replaced
    const char* decoder;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ComparedWithTheirTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ComparedWithTheirTool, DeviceGetsExactlyTheReferenceDecodersOutput)
{
    const ToolCase c = GetParam();
    DiskDevice device;
    // Both files sit in the device's directory: the WAV source and the coded file named with the
    // case's extension.
    const QString wav = device.dir() + "/src.wav", coded = device.dir() + "/coded." + c.extension;
    writeWav(wav, noise(3 * 44100 + 123, 2, 10000, 5), 2);
    // Takes the list by value, so the case's own argument lists are left unchanged, and replaces
    // the placeholders in every argument.
    auto fill = [&](QStringList args) {
        for (QString& a : args)
            a.replace("%in", wav).replace("%out", coded);
        return args;
    };
    ASSERT_TRUE(makeWith(c.encoder, fill(c.encode)));
    const auto reference = testsupport::runTool(c.decoder, fill(c.decode));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    const Samples expected = testsupport::samplesOf(reference.out);
    // A reference shorter than one second of samples means the decoder produced almost nothing,
    // and the later offsets would run past its end.
    ASSERT_GT(expected.size(), 44100u);

    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = openStream(coded);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    // Stream length is in bytes; with 16-bit samples each sample is 2 bytes, so 100000 reference
    // samples must give 200000.
    EXPECT_EQ(BASS_StreamGetLength(s), int64_t(expected.size() * 2)) << "exact length";
    // Seeking by sample lands on the reference's sample.
    ASSERT_TRUE(BASS_ChannelSetPosition(s, 4 * 40000));
    EXPECT_EQ(BASS_ChannelGetPosition(s), 4 * 40000);
    const Samples out = playToEnd(device, s);
    // Samples the reference has after the seek point; the device must reproduce exactly these
    // first.
    const std::size_t tail = expected.size() - 2 * 40000;
    ASSERT_GE(out.size(), tail);
    // Compares the reference from the seek point against the capture from its start, element by
    // element.
    const auto diff = std::mismatch(expected.begin() + 2 * 40000, expected.end(), out.begin());
    EXPECT_TRUE(diff.first == expected.end())
        << "first difference at sample " << (diff.first - expected.begin()) << ": " << *diff.first << " vs "
        << *diff.second ;
    // Everything the device got after the decoded tail must be silence.
    EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(tail), out.end(), [](auto v) { return v == 0; }));
}

// Test names come from the case's name field, giving Decoding/ComparedWithTheirTool.../Mp3 and
// .../Ogg.
INSTANTIATE_TEST_SUITE_P(
    Decoding, ComparedWithTheirTool,
    ::testing::Values(ToolCase{"Mp3", "mp3", {"--quiet", "-b", "128", "%in", "%out"}, "lame", {"-q", "-s", "%out"}, "mpg123"},
                      ToolCase{"Ogg", "ogg", {"-Q", "-q", "3", "-o", "%out", "%in"}, "oggenc", {"-Q", "-R", "-o", "-", "%out"}, "oggdec"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mean square difference between a and b shifted by lag frames, over a middle window.
double differenceAt(const Samples& a, const Samples& b, int lag)
{
    double sum = 0;
    int n = 0;
    // Checks only the left channel (even indexes), every third frame from 20000 to 59999, which is
    // ceil(40000 / 3) = 13334 points.
    for (std::size_t i = 20000; i < 60000; i += 3) {
        const std::ptrdiff_t j = std::ptrdiff_t(i) + lag;
        // Any index outside either buffer makes the lag count as hopeless: the 1e18 result can
        // never be chosen as the best.
        if (j < 0 || std::size_t(j) * 2 >= b.size() || i * 2 >= a.size())
            return 1e18;
        const double d = double(a[2 * i]) - b[2 * std::size_t(j)];
        sum += d * d;
        ++n;
    }
    return sum / n;
}

TEST(Decoding, AWmaFileMadeWithFfmpegIsSampleAlignedWithItsSource)
{
    DiskDevice device;
    const std::size_t frames = 2 * 44100;
    const Samples source = noise(frames, 2, 10000, 9);
    const QString wav = device.dir() + "/src.wav", wma = device.dir() + "/a.wma";
    writeWav(wav, source, 2);
    ASSERT_TRUE(makeWith("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "160k", wma}));

    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    EXPECT_EQ(openStream(wma), 0u) << "the file stream opener leaves WMA to the add-on";
    const HSTREAM s = BASS_WMA_StreamCreateFile(0, (void*)wma.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u) << BASS_WMA_ErrorGetCode();
    const int64_t length = BASS_WMA_StreamGetLength(s);
    // The length is in bytes and a 16-bit stereo frame is 4 bytes, so length / 4 is frames; it may
    // differ from the source by up to 2048 frames.
    EXPECT_NEAR(double(length / 4), double(frames), 2048.0) << "within one codec frame";
    // 4 * 44100 bytes is 44100 frames, one second at 44.1 kHz.
    EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(s, 4 * 44100), 1.0f);
    const Samples out = playToEnd(device, s, true);
    // 70000 frames covers the last frame differenceAt can read: 59999 + 2100.
    ASSERT_GE(out.size(), 2 * 70000u);

    double best = 1e18;
    int bestLag = 0;
    // Tries every shift within ±2100 frames and keeps the one with the smallest mean square
    // difference; a decoder delay or early start shows as a nonzero best lag.
    for (int lag = -2100; lag <= 2100; ++lag) {
        const double d = differenceAt(source, out, lag);
        if (d < best)
            best = d, bestLag = lag;
    }
    EXPECT_EQ(bestLag, 0);
    double power = 0;
    for (std::size_t i = 20000; i < 60000; i += 3)
        power += double(source[2 * i]) * source[2 * i];
    // (40000 + 2) / 3 = 13334, the same point count differenceAt divides by, so power and
    // difference are means over the same frames.
    power /= double((60000 - 20000 + 2) / 3);
    // Ratio of source power to coding error in decibels; for example, power 100 times the error
    // gives 20 dB.
    EXPECT_GT(10 * std::log10(power / differenceAt(source, out, 0)), 8.0) << "signal to coding noise, dB";
}

TEST(Decoding, AWmaStreamSeeksToTheSampleAndAnswersThroughBothLibraries)
{
    DiskDevice device;
    const QString wav = device.dir() + "/src.wav", wma = device.dir() + "/b.wma";
    const Samples source = noise(3 * 44100, 2, 10000, 13);
    writeWav(wav, source, 2);
    ASSERT_TRUE(makeWith("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-metadata", "title=Tessaly",
                                    wma}));
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_WMA_StreamCreateFile(0, (void*)wma.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    std::vector<std::string> tags;
    // The tags are consecutive NUL-terminated strings ended by an empty one; the loop steps past
    // each terminator and stops at that empty string or a null pointer.
    for (const char* t = BASS_WMA_StreamGetTags(s); t && *t; t += std::strlen(t) + 1)
        tags.emplace_back(t);
    EXPECT_NE(std::find(tags.begin(), tags.end(), "title=Tessaly"), tags.end());
    // 4 * 88200 bytes is 88200 frames, two seconds into the three-second source.
    ASSERT_TRUE(BASS_WMA_ChannelSetPosition(s, 4 * 88200));
    EXPECT_EQ(BASS_WMA_ChannelGetPosition(s), 4 * 88200);
    const Samples out = playToEnd(device, s, true);
    // The audio after the seek lines up with the source from frame 88200 on.
    double best = 1e18;
    int bestLag = 0;
    const Samples tail(source.begin() + 2 * 88200, source.end());
    // differenceAt only looks at frames 20000 onward; 20000 zero frames in front of both the
    // source tail and the capture put frame 0 after the seek at the start of that window.
    Samples padded(2 * 20000, 0);
    padded.insert(padded.end(), tail.begin(), tail.end());
    Samples outPadded(2 * 20000, 0);
    outPadded.insert(outPadded.end(), out.begin(), out.end());
    // A narrower search (±200 frames) than the first WMA test, since the seek must land on the
    // sample.
    for (int lag = -200; lag <= 200; ++lag) {
        const double d = differenceAt(padded, outPadded, lag);
        if (d < best)
            best = d, bestLag = lag;
    }
    EXPECT_EQ(bestLag, 0);
    // A handle that was never created must be refused with the handle error.
    EXPECT_FALSE(BASS_WMA_StreamPlay(12345, 0, 0));
    EXPECT_EQ(BASS_WMA_ErrorGetCode(), uint32_t(BASS_ERROR_HANDLE));
    // Encoding to a file is expected to be unavailable, with its own error code.
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 0, 128000, "x.wma"), 0u);
    EXPECT_EQ(BASS_WMA_ErrorGetCode(), uint32_t(BASS_ERROR_NOTAVAIL));
}

// A four-row ProTracker module: one looping square-wave sample, then a pattern break.
QByteArray tinyModule()
{
    // ProTracker layout: 20-byte title, 31 sample records of 30 bytes, song length and restart
    // bytes, a 128-entry order table, the 4-byte tag, one 1024-byte pattern (64 rows of 4 channels
    // of 4 bytes) and 64 bytes of sample data: 2172 bytes in all.
    QByteArray mod(20 + 31 * 30 + 2 + 128 + 4 + 1024 + 64, '\0');
    char* p = mod.data();
    memcpy(p, "Orvane test tune", 16);
    char* sample = p + 20;
    memcpy(sample, "square", 6);
    // Sample lengths are big-endian counts of 2-byte words: 32 words are the 64 data bytes written
    // below.
    sample[22] = 0, sample[23] = 32; // 32 words
    sample[25] = 64;                 // volume
    sample[28] = 0, sample[29] = 32; // loop the whole sample
    // Records 2 to 31 stay empty except for the loop length byte.
    for (int i = 1; i < 31; ++i)
        p[20 + i * 30 + 29] = 1; // unused samples: loop length 1
    // Offset 950 is 20 + 31 * 30, the song length; the zeroed order table then plays pattern 0
    // once.
    p[950] = 1;                  // one order
    p[951] = 127;
    memcpy(p + 1080, "M.K.", 4);
    char* pattern = p + 1084;
    const int period = 428;
    // A cell's first two bytes hold the sample number's high nibble and the 12-bit period; 428 is
    // 0x1AC, giving 0x01 and 0xAC. The third byte's high nibble 1 selects sample 1, with no
    // effect.
    pattern[0] = char(0x00 | (period >> 8)), pattern[1] = char(period & 0xFF), pattern[2] = 0x10;
    // Rows are 16 bytes (4 cells of 4), so 3 * 16 + 4 is row 3, channel 1.
    char* breakCell = pattern + 3 * 16 + 4; // row 3, channel 1: pattern break
    // Effect D with a zero parameter ends the pattern after row 3; with only one order, the song
    // ends after four rows.
    breakCell[2] = 0x0D;
    char* data = p + 1084 + 1024;
    // One period of a square wave: 32 bytes high, then 32 low.
    for (int i = 0; i < 64; ++i)
        data[i] = i < 32 ? 100 : -100;
    return mod;
}

TEST(Decoding, TrackerMusicPlaysToItsEnd)
{
    DiskDevice device;
    const QString path = device.dir() + "/tune.mod";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tinyModule());
    f.close();
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    // The stream opener must not accept a module file.
    EXPECT_EQ(openStream(path), 0u);
    const HMUSIC m = BASS_MusicLoad(0, (void*)path.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(m, 0u) << BASS_ErrorGetCode();
    EXPECT_STREQ(BASS_MusicGetName(m), "Orvane test tune");
    // Expected to match the single entry in the order table.
    EXPECT_EQ(BASS_MusicGetLength(m, 0), 1);
    const double seconds = BASS_ChannelBytes2Seconds(m, BASS_MusicGetLength(m, 1));
    // A tick at tempo 125 lasts 0.02 s, so 4 rows × 6 ticks give 0.48 s.
    EXPECT_NEAR(seconds, 4 * 6 * 0.02, 0.02); // four rows at speed 6, tempo 125
    const Samples out = playToEnd(device, m);
    const auto runs = soundRuns(out);
    ASSERT_FALSE(runs.empty());
    std::size_t heard = 0;
    for (const auto& r : runs)
        heard += r.size() / 2;
    // The frame count of all sound runs must bracket the 0.48 s above: between 13230 and 26460
    // frames.
    EXPECT_GT(heard, std::size_t(0.3 * 44100));
    EXPECT_LT(heard, std::size_t(0.6 * 44100));
}

TEST(Decoding, BrokenFilesAreRefusedWithAnErrorCode)
{
    DiskDevice device;
    // Fixed seed, so the random file is the same bytes on every run.
    std::mt19937 rng(3);
    QByteArray random(10000, '\0');
    for (auto& c : random)
        c = char(rng());
    // A WAV header cut off right after the format chunk's size field: 20 bytes, with no format
    // data or samples.
    QByteArray wavHead("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"empty", QByteArray()}, {"random", random}, {"cut WAV header", wavHead},
        {"text", QByteArray("#EXTM3U\nsong.mp3\n")}, {"Ogg page start only", QByteArray("OggS\0\2", 6)}};
    ASSERT_TRUE(device.open()) << BASS_ErrorGetCode();
    for (const auto& [name, bytes] : files) {
        // Every case rewrites the same path; Truncate drops the previous case's longer contents.
        const QString path = device.dir() + "/bad";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(openStream(path), 0u) << name;
        // Each stream and WMA refusal must report the file-format error, not just return 0.
        EXPECT_EQ(BASS_ErrorGetCode(), uint32_t(BASS_ERROR_FILEFORM)) << name;
        EXPECT_EQ(BASS_MusicLoad(0, (void*)path.toLocal8Bit().constData(), 0, 0, 0), 0u) << name;
        EXPECT_EQ(BASS_WMA_StreamCreateFile(0, (void*)path.toLocal8Bit().constData(), 0, 0, 0), 0u) << name;
        EXPECT_EQ(BASS_WMA_ErrorGetCode(), uint32_t(BASS_ERROR_FILEFORM)) << name;
    }
}

} // namespace
