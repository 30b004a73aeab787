// The encoder calls on their own: what a caller gets back for good and bad use, and how the
// options window's texts become the configuration record.
#include "mp3enc/Mp3Settings.h"
#include "mp3enc/Mp3Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Default-constructed settings, which configFor turns into 44100 Hz, 128 kb/s stereo, as the
// settings test below checks.
BE_CONFIG defaultConfig()
{
    return mp3enc::configFor({});
}

TEST(Mp3Stream, OpensEncodesFlushesAndGivesTheInfoFrame)
{
    const BE_CONFIG config = defaultConfig();
    DWORD samples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    ASSERT_EQ(beInitStream(&config, &samples, &bufferSize, &stream), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(samples, 1152u * 2); // one MPEG-1 frame of stereo samples
    EXPECT_GE(bufferSize, 7200u);

    // Every chunk holds exactly the sample count beInitStream reported, all at a constant non-zero
    // level.
    std::vector<short> pcm(samples, 1000);
    std::vector<BYTE> out(bufferSize);
    DWORD produced = 0, total = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(beEncodeChunk(stream, samples, pcm.data(), out.data(), &produced), BE_ERR_SUCCESSFUL);
        total += produced;
    }
    ASSERT_EQ(beDeinitStream(stream, out.data(), &produced), BE_ERR_SUCCESSFUL);
    total += produced;
    // At 128 kb/s and 44.1 kHz an MPEG-1 frame is about 418 bytes (144 × 128000 / 44100), so 20
    // chunks plus the flush should give more than 400 bytes per chunk.
    EXPECT_GT(total, 20u * 400);

    DWORD frameBytes = 0;
    // The info frame is requested after the flush and written into the same output buffer.
    ASSERT_EQ(beInfoFrame(stream, out.data(), &frameBytes), BE_ERR_SUCCESSFUL);
    ASSERT_GT(frameBytes, 100u);
    const std::string frame(reinterpret_cast<const char*>(out.data()), frameBytes);
    EXPECT_NE(frame.find("Info"), std::string::npos); // the CBR form of the Xing header
    EXPECT_NE(frame.find("LAME"), std::string::npos);  // with delay and padding
    EXPECT_EQ(beCloseStream(stream), BE_ERR_SUCCESSFUL);
}

TEST(Mp3Stream, RefusesWhatItCannotDo)
{
    struct Case {
        const char* what;
        DWORD kind;
        DWORD rate;
        WORD kbps;
        BYTE mode;
        BE_ERR expected;
    };
    // Each case changes one thing from a zeroed record; only kind 1 is refused as a wrong format,
    // while the others are refused as bad parameters. 320 kb/s is an MPEG-1 bitrate, but 22050 Hz
    // is an MPEG-2 rate.
    const Case cases[] = {
        {"another configuration kind", 1, 44100, 128, BE_MP3_MODE_STEREO, BE_ERR_INVALID_FORMAT},
        {"a rate MPEG does not have", 0, 44000, 128, BE_MP3_MODE_STEREO, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"a bitrate MPEG-1 does not have", 0, 44100, 100, BE_MP3_MODE_STEREO, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"an MPEG-1 bitrate at an MPEG-2 rate", 0, 22050, 320, BE_MP3_MODE_STEREO, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"an unknown mode", 0, 44100, 128, 7, BE_ERR_INVALID_FORMAT_PARAMETERS},
    };
    for (const Case& c : cases) {
        BE_CONFIG config;
        // Zeroing first leaves every field except the four set below at 0.
        std::memset(&config, 0, sizeof config);
        config.dwConfig = c.kind;
        config.format.mp3.dwSampleRate = c.rate;
        config.format.mp3.wBitrate = c.kbps;
        config.format.mp3.byMode = c.mode;
        DWORD samples = 0, bufferSize = 0;
        HBE_STREAM stream = 0;
        EXPECT_EQ(beInitStream(&config, &samples, &bufferSize, &stream), c.expected) << c.what;
    }
    DWORD samples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    // A null configuration gets the parameter error too.
    EXPECT_EQ(beInitStream(nullptr, &samples, &bufferSize, &stream), BE_ERR_INVALID_FORMAT_PARAMETERS);
}

TEST(Mp3Stream, AnswersMisuseOfAHandleWithACode)
{
    const BE_CONFIG config = defaultConfig();
    DWORD samples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    ASSERT_EQ(beInitStream(&config, &samples, &bufferSize, &stream), BE_ERR_SUCCESSFUL);
    // Two more samples than the stream reported it takes per chunk are refused as too many for the
    // buffer.
    std::vector<short> pcm(samples + 2, 0);
    std::vector<BYTE> out(bufferSize);
    DWORD produced = 0;
    EXPECT_EQ(beEncodeChunk(stream, samples + 2, pcm.data(), out.data(), &produced), BE_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(beInfoFrame(stream, out.data(), &produced), BE_ERR_ENCODING_FAILED) << "before the flush";
    // The order matters: the info frame fails before this flush, encoding fails after it, and
    // closing still succeeds.
    ASSERT_EQ(beDeinitStream(stream, out.data(), &produced), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(beEncodeChunk(stream, samples, pcm.data(), out.data(), &produced), BE_ERR_ENCODING_FAILED)
        << "after the flush";
    EXPECT_EQ(beCloseStream(stream), BE_ERR_SUCCESSFUL);

    // Once the stream is closed, every call rejects its handle; 12345 is likewise rejected as a
    // handle.
    EXPECT_EQ(beCloseStream(stream), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beEncodeChunk(stream, samples, pcm.data(), out.data(), &produced), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beDeinitStream(stream, out.data(), &produced), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beInfoFrame(12345, out.data(), &produced), BE_ERR_INVALID_HANDLE);
}

TEST(Mp3Settings, OptionTextsBecomeTheRecord)
{
    struct Case {
        mp3enc::Mp3Settings settings;
        DWORD rate;
        WORD kbps;
        BYTE mode;
    };
    // Builds settings from the three option texts, in forms such as 48000Hz, 320kb/s and MONO.
    auto with = [](QString rate, QString kbps, QString channel) {
        mp3enc::Mp3Settings s;
        s.sampleRate = rate;
        s.bitrate = kbps;
        s.channel = channel;
        return s;
    };
    const Case cases[] = {
        {{}, 44100, 128, BE_MP3_MODE_STEREO},
        {with("48000Hz", "320kb/s", "MONO"), 48000, 320, BE_MP3_MODE_MONO},
        {with("32000Hz", "32kb/s", "DUALCHANNEL"), 32000, 32, BE_MP3_MODE_DUALCHANNEL},
        // Values no options window offers fall back to the defaults field by field.
        {with("22050Hz", "144kb/s", "QUAD"), 44100, 128, BE_MP3_MODE_STEREO},
        {with("", "", ""), 44100, 128, BE_MP3_MODE_STEREO},
    };
    for (const Case& c : cases) {
        const BE_CONFIG config = mp3enc::configFor(c.settings);
        EXPECT_EQ(config.dwConfig, BE_CONFIG_MP3);
        EXPECT_EQ(config.format.mp3.dwSampleRate, c.rate) << c.settings.sampleRate.toStdString();
        EXPECT_EQ(config.format.mp3.wBitrate, c.kbps) << c.settings.bitrate.toStdString();
        EXPECT_EQ(config.format.mp3.byMode, c.mode) << c.settings.channel.toStdString();
        // The input rate and input channel fields stay 0 in every case.
        EXPECT_EQ(config.format.mp3.dwInputSampleRate, 0u);
        EXPECT_EQ(config.format.mp3.byInputChannels, 0);
    }
    mp3enc::Mp3Settings flags;
    // The three flags carry over into the record; bPrivate has no setting and stays false.
    flags.copyright = flags.crc = flags.original = true;
    const BE_CONFIG config = mp3enc::configFor(flags);
    EXPECT_TRUE(config.format.mp3.bCopyright && config.format.mp3.bCRC && config.format.mp3.bOriginal);
    EXPECT_FALSE(config.format.mp3.bPrivate);
}

} // namespace
