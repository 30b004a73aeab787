// MPEG audio: frames found after the ID3v2 tag or in the middle of the file, constant and
// variable bit rates timed by their formulas, and the song texts from ID3v1 before ID3v2.
#include "HandMadeFiles.h"

#include "audioinfo/TMPEGaudio.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <gtest/gtest.h>

namespace {

using namespace infotest;

// MPEG 1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames.
constexpr quint32 kMpeg1Stereo128 = 0xFFFB9000;
// Layer III frame size is 144 × bit rate / sample rate, rounded down: 144 × 128000 / 44100 =
// 417.96, so 417.
constexpr int kMpeg1Stereo128Size = 417;
// MPEG 2 Layer III, 64 kbit/s, 22050 Hz, mono: 208-byte frames.
constexpr quint32 kMpeg2Mono64 = 0xFFF380C0;
// For MPEG 2 Layer III the factor is 72: 72 × 64000 / 22050 = 208.98, so 208.
constexpr int kMpeg2Mono64Size = 208;

// A first frame carrying a VBR header (`marker` at `offset`), followed by plain frames.
QByteArray withVbrHeader(quint32 header, int frameSize, int offset, const QByteArray& vbrHeader)
{
    QByteArray first = mpegFrames(header, frameSize, 1);
    // The VBR header overwrites bytes inside the first frame after its side information: 36 for
    // MPEG 1 stereo (4 header + 32), 13 for MPEG 2 mono (4 + 9).
    first.replace(offset, vbrHeader.size(), vbrHeader);
    // Twenty plain frames follow so a reader that checks for a second frame at the first frame's
    // end finds one.
    return first + mpegFrames(header, frameSize, 20);
}

QByteArray xing(quint32 frames, quint32 bytes)
{
    // Flags 0x0F announce frames, bytes, TOC and quality, but only the frame and byte counts are
    // written; the test reads only those two.
    return "Xing" + be32(0x0F) + be32(frames) + be32(bytes);
}

QByteArray vbri(quint32 bytes, quint32 frames)
{
    // VBRI keeps version, delay and quality (6 bytes) before the byte count, and puts bytes before
    // frames, the reverse of Xing's order.
    return "VBRI" + QByteArray(6, '\0') + be32(bytes) + be32(frames);
}

struct MpegCase {
    const char* name;
    QByteArray bytes;
    int sampleRate;
    int channels;
    int bitRate;
    double duration;
};

TEST(MpegAudio, FramesAndVbrHeadersGiveRateAndDuration)
{
    // 2398 frames × 417 = 999966 bytes. Zero-padded to 1000000, CBR timing gives 1000000 × 8 /
    // 128000 = 62.5 s, so the padding counts.
    QByteArray million = mpegFrames(kMpeg1Stereo128, kMpeg1Stereo128Size, 2398);
    million.append(QByteArray(1000000 - million.size(), '\0'));
    // VBR duration is frames × samples per frame / rate: 1000 × 1152 / 44100 = 26.12 s. 1000000
    // bytes over that is 306250 bit/s, so 306. VBRI's 500000 bytes give 153. MPEG 2: 500 × 576 /
    // 22050 = 13.06 s and 100000 bytes, so 61.
    const MpegCase cases[] = {
        {"128 kbit/s CBR of 1000000 bytes", million, 44100, 2, 128, 62.5},
        {"Xing, MPEG 1 stereo", withVbrHeader(kMpeg1Stereo128, kMpeg1Stereo128Size, 36, xing(1000, 1000000)),
         44100, 2, 306, 144.0 * 1000 * 8 / 44100},
        {"VBRI at the same place", withVbrHeader(kMpeg1Stereo128, kMpeg1Stereo128Size, 36, vbri(500000, 1000)),
         44100, 2, 153, 144.0 * 1000 * 8 / 44100},
        {"Xing, MPEG 2 mono", withVbrHeader(kMpeg2Mono64, kMpeg2Mono64Size, 13, xing(500, 100000)),
         22050, 1, 61, 72.0 * 500 * 8 / 22050},
    };
    Folder folder;
    for (const MpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMPEGaudio mpeg;
        ASSERT_TRUE(mpeg.ReadFromFile(folder.file(QStringLiteral("t.mp3"), c.bytes)));
        EXPECT_EQ(mpeg.sampleRate(), c.sampleRate);
        EXPECT_EQ(mpeg.channels(), c.channels);
        EXPECT_EQ(mpeg.bitRate(), c.bitRate);
        EXPECT_NEAR(mpeg.duration(), c.duration, 1e-9);
        // No tag precedes the audio, so the first frame is at byte 0.
        EXPECT_EQ(mpeg.framePosition(), 0);
    }
}

TEST(MpegAudio, FirstFrameFarBehindTheTagIsFoundInTheMiddle)
{
    const QByteArray tag = id3v2Tag(3, id3v2Frame("TIT2", latin1Body(QStringLiteral("Late"))));
    // The frames really begin 5000 filler bytes after the tag, so the reader has to search past
    // the tag's end.
    const QByteArray file = tag + QByteArray(5000, '\x20') + mpegFrames(kMpeg1Stereo128, kMpeg1Stereo128Size, 200);
    Folder folder;
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.ReadFromFile(folder.file(QStringLiteral("late.mp3"), file)));
    EXPECT_GT(mpeg.framePosition(), tag.size() + 3458);
    EXPECT_EQ(mpeg.bitRate(), 128);
    EXPECT_EQ(mpeg.title(), u"Late");
}

TEST(MpegAudio, OneFrameWithoutASecondIsNoAudio)
{
    Folder folder;
    TMPEGaudio mpeg;
    const QByteArray lone = mpegFrames(kMpeg1Stereo128, kMpeg1Stereo128Size, 1) + QByteArray(3000, '\x20');
    // A lone frame followed by spaces has no second frame header where the first ends, so no audio
    // is found and the position stays -1.
    EXPECT_FALSE(mpeg.ReadFromFile(folder.file(QStringLiteral("lone.mp3"), lone)));
    EXPECT_FALSE(mpeg.valid());
    EXPECT_EQ(mpeg.framePosition(), -1);
}

TEST(MpegAudio, TextsComeFromId3v1WhenBothTagsExist)
{
    Folder folder;
    const QString path = folder.file(QStringLiteral("both.mp3"),
                                     mpegFrames(kMpeg1Stereo128, kMpeg1Stereo128Size, 400));
    TID3v2 v2;
    v2.setTitle(QStringLiteral("From ID3v2"));
    v2.setArtist(QStringLiteral("Second"));
    v2.setTrack(9);
    // Only an ID3v2 tag is in the file at first; the test expects genreID 255 while no ID3v1 tag
    // exists.
    ASSERT_TRUE(v2.SaveToFile(path));

    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.ReadFromFile(path));
    EXPECT_EQ(mpeg.title(), u"From ID3v2");
    EXPECT_EQ(mpeg.track(), 9);
    EXPECT_EQ(mpeg.genreID(), 255);
    const double withoutV1 = mpeg.duration();

    TID3v1 v1;
    v1.setTitle(QStringLiteral("From ID3v1"));
    v1.setArtist(QStringLiteral("First"));
    v1.setTrack(3);
    v1.setGenre(17);
    // The ID3v1 tag is added to the same file, and from then on its texts, track and genre replace
    // ID3v2's. Genre 17 maps to "Rock" in the ID3v1 list.
    ASSERT_TRUE(v1.SaveToFile(path));
    ASSERT_TRUE(mpeg.ReadFromFile(path));
    EXPECT_EQ(mpeg.title(), u"From ID3v1");
    EXPECT_EQ(mpeg.artist(), u"First");
    EXPECT_EQ(mpeg.track(), 3);
    EXPECT_EQ(mpeg.genre(), u"Rock");
    EXPECT_EQ(mpeg.genreID(), 17);
    // The ID3v1 tag is not audio.
    EXPECT_DOUBLE_EQ(mpeg.duration(), withoutV1);
}

} // namespace
