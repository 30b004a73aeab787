// Files whose samples are not plain 16-bit, played to the disk device: what reaches the speaker
// is the file's sound at its level, rounded where it has more than 16 bits, and every link of a
// chained Ogg Vorbis file at its own speed.

#include "SoundTestSupport.h"

#include "sound/Bass.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

using namespace soundtest;

namespace {

Samples playFile(DiskDevice& device, const QString& path)
{
    EXPECT_TRUE(device.open()) << BASS_ErrorGetCode();
    const HSTREAM s = BASS_StreamCreateFile(0, (void*)QFile::encodeName(path).constData(), 0, 0, 0);
    EXPECT_NE(s, 0u) << BASS_ErrorGetCode();
    EndCounter ends;
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &EndCounter::callback, &ends);
    EXPECT_TRUE(BASS_StreamPlay(s, 0, 0));
    BASS_Start();
    EXPECT_TRUE(waitFor([&] { return ends.calls.load() == 1; }));
    return fromFirstSound(device.finish());
}

// `samples` (full scale at 2^31) in a stereo 44.1 kHz file of the given subtype.
void writeWide(const QString& path, int subtype, const std::vector<std::int32_t>& samples)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<double> scaled;
    for (const std::int32_t v : samples)
        scaled.push_back(v / 2147483648.0);
    ASSERT_EQ(sf_writef_double(file, scaled.data(), sf_count_t(samples.size() / 2)), sf_count_t(samples.size() / 2));
    sf_close(file);
}

double level(const Samples& stereo, unsigned channel, std::size_t first, std::size_t frames, double hz)
{
    const double w = 2 * M_PI * hz / 44100;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = stereo[2 * (first + i) + channel] / 32768.0;
        re += v * std::cos(w * double(i));
        im -= v * std::sin(w * double(i));
    }
    return 2 * std::hypot(re, im) / double(frames);
}

} // namespace

TEST(FileFormats, FloatAndWideSamplesReachTheSpeakerRoundedAtTheirLevel)
{
    // 16-bit noise, stored wider with an offset of a fraction of a 16-bit step: the speaker must
    // get the nearest 16-bit value (an offset of half a step and less stays, more goes up).
    const Samples noiseSamples = noise(30000, 2, 12000, 21);
    const int offsets[] = {0, 0x7f, 0x80, 0x81, 0xff}; // in 24-bit steps
    std::vector<std::int32_t> wide;
    Samples expected;
    for (std::size_t i = 0; i < noiseSamples.size(); ++i) {
        const int offset = offsets[i % 5];
        wide.push_back((std::int32_t(noiseSamples[i]) * 256 + offset) * 256);
        const int even = noiseSamples[i] % 2 == 0;
        expected.push_back(std::int16_t(noiseSamples[i] + (offset > 0x80 || (offset == 0x80 && !even) ? 1 : 0)));
    }
    for (const int subtype : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT}) {
        SCOPED_TRACE(subtype);
        DiskDevice device;
        const QString path = device.dir() + "/wide.wav";
        writeWide(path, subtype, wide);
        const Samples heard = playFile(device, path);
        ASSERT_GE(heard.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()))
            << "first difference at sample "
            << (std::mismatch(expected.begin(), expected.end(), heard.begin()).first - expected.begin());
    }
}

TEST(FileFormats, EveryLinkOfAChainedOggPlaysAtItsOwnRateAndChannels)
{
    DiskDevice device;
    const QString first = device.dir() + "/1.ogg", second = device.dir() + "/2.ogg",
                  chain = device.dir() + "/chain.ogg";
    ASSERT_TRUE(makeWith("ffmpeg",
                         {"-v", "error", "-y", "-f", "lavfi", "-i",
                          "aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=1", "-c:a", "libvorbis", first}));
    ASSERT_TRUE(makeWith("ffmpeg",
                         {"-v", "error", "-y", "-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*660*t):s=22050:d=1", "-c:a",
                          "libvorbis", second}));
    QFile out(chain);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const QString& link : {first, second}) {
        QFile in(link);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        out.write(in.readAll());
    }
    out.close();
    Samples heard = playFile(device, chain);
    while (heard.size() >= 2 && heard[heard.size() - 1] == 0 && heard[heard.size() - 2] == 0)
        heard.resize(heard.size() - 2); // the silence after the end
    // Two seconds of sound: the stereo link, then the mono one in both channels at 660 Hz (at
    // double speed it would last half a second at 1320 Hz).
    ASSERT_GE(heard.size(), std::size_t(2 * 2 * 44100 - 2 * 100));
    EXPECT_LE(heard.size(), std::size_t(2 * 2 * 44100 + 2 * 100));
    for (unsigned channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(level(heard, channel, 4410, 35280, 440), 0.5, 0.05);
        EXPECT_NEAR(level(heard, channel, 44100 + 4410, 35280, 660), 0.5, 0.05) << channel;
        EXPECT_LT(level(heard, channel, 44100 + 4410, 35280, 1320), 0.02);
    }
}
