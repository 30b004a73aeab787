/*
 * Parses the four-byte MPEG audio frame header. isMpegHeader() rejects reserved and free values,
 * decodeMpegFrame() turns the fields into rates and a frame size through the tables, and
 * findMpegFrame() accepts a position only when a second valid header sits exactly one frame size
 * later.
 */
#include "audioinfo/MpegFrame.h"

#include "audioinfo/ByteFields.h"

namespace audioinfo {

namespace {

// Bit rates in kbit/s by index (ISO/IEC 11172-3 and 13818-3); MPEG 2.5 uses the MPEG 2 rows.
constexpr int kMpeg1BitRates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // Layer III
};
constexpr int kMpeg2BitRates[3][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},  // Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // Layer II
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // Layer III
};
constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000},   // MPEG 2.5
    {0, 0, 0},              // reserved
    {22050, 24000, 16000},  // MPEG 2
    {44100, 48000, 32000},  // MPEG 1
};

} // namespace

bool isMpegHeader(const QByteArray& block, qint64 at)
{
    if (at < 0 || at + 4 > block.size())
        return false;
    const quint8 b0 = u8(block, at);
    const quint8 b1 = u8(block, at + 1);
    const quint8 b2 = u8(block, at + 2);
    const quint8 b3 = u8(block, at + 3);
    // b1 > 223 means its top three bits are set, completing the 11 sync bits with b0; b2 from 16
    // to 239 rules out bit-rate indexes 0 and 15.
    return b0 == 0xFF && b1 > 223 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0
        && b2 >= 16 && b2 <= 239 && ((b2 >> 2) & 3) != 3 && (b3 & 3) != 2;
}

MpegFrame decodeMpegFrame(const QByteArray& block, qint64 at)
{
    MpegFrame frame;
    if (!isMpegHeader(block, at))
        return frame;
    const quint8 b1 = u8(block, at + 1);
    const quint8 b2 = u8(block, at + 2);
    const quint8 b3 = u8(block, at + 3);
    frame.found = true;
    frame.version = MpegVersion((b1 >> 3) & 3);
    frame.layer = MpegLayer((b1 >> 1) & 3);
    frame.channelMode = ChannelMode(b3 >> 6);
    // Layer bits 3, 2 and 1 become table rows 0, 1 and 2.
    const int layerRow = 3 - int(frame.layer);  // Layer I first
    const bool mpeg1 = frame.version == MpegVersion::Mpeg1;
    frame.bitRate = (mpeg1 ? kMpeg1BitRates : kMpeg2BitRates)[layerRow][b2 >> 4];
    // The version bits index the rows directly; reserved row 1 is never reached, since
    // isMpegHeader() rejects version 1.
    frame.sampleRate = kSampleRates[int(frame.version)][(b2 >> 2) & 3];
    if (frame.layer == MpegLayer::Layer1)
        frame.coefficient = mpeg1 ? 48 : 24;
    else if (frame.layer == MpegLayer::Layer2 || mpeg1)
        frame.coefficient = 144;
    else
        frame.coefficient = 72;
    if (b2 & 2)
        frame.padding = frame.layer == MpegLayer::Layer1 ? 4 : 1;
    // Integer division truncates: MPEG 1 Layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 /
    // 44100 = 417, or 418 with padding.
    frame.frameSize = int(qint64(frame.coefficient) * frame.bitRate * 1000 / frame.sampleRate)
        + frame.padding;
    return frame;
}

qint64 findMpegFrame(const QByteArray& block, qint64 lastStart)
{
    for (qint64 p = 0; p <= lastStart && p + 4 <= block.size(); ++p) {
        const MpegFrame frame = decodeMpegFrame(block, p);
        // isMpegHeader() is false past the end of the block, so a frame whose follower lies
        // outside the block is not accepted.
        if (frame.found && isMpegHeader(block, p + frame.frameSize))
            return p;
    }
    return -1;
}

const char* channelModeText(ChannelMode mode)
{
    switch (mode) {
    case ChannelMode::Stereo: return "Stereo";
    case ChannelMode::JointStereo: return "Joint Stereo";
    case ChannelMode::DualChannel: return "Dual Channel";
    case ChannelMode::Mono: return "Mono";
    }
    return "";
}

} // namespace audioinfo
