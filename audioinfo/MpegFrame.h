#pragma once

// MPEG audio frame headers (MPEG 1, 2 and 2.5, Layers I to III): the four-byte header test, the
// values the header tables give, and the search for a frame in a block of bytes. Pure functions
// over bytes that were already read; any thread.
//
//   const qint64 at = audioinfo::findMpegFrame(block);          // -1: none
//   if (at >= 0) {
//       const audioinfo::MpegFrame frame = audioinfo::decodeMpegFrame(block, at);
//       use(frame.sampleRate, frame.bitRate, frame.frameSize);
//   }

#include <QByteArray>
#include <QtGlobal>

namespace audioinfo {

// Version bits of the header: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5 (1 is reserved).
enum class MpegVersion : quint8 { Mpeg25 = 0, Mpeg2 = 2, Mpeg1 = 3 };
// Layer bits of the header: 3 Layer I, 2 Layer II, 1 Layer III (0 is reserved).
enum class MpegLayer : quint8 { Layer3 = 1, Layer2 = 2, Layer1 = 3 };
enum class ChannelMode : quint8 { Stereo = 0, JointStereo = 1, DualChannel = 2, Mono = 3 };

struct MpegFrame {
    bool found = false;
    MpegVersion version = MpegVersion::Mpeg1;
    MpegLayer layer = MpegLayer::Layer3;
    ChannelMode channelMode = ChannelMode::Stereo;
    int bitRate = 0;       // kbit/s, from the table
    int sampleRate = 0;    // Hz, from the table
    int coefficient = 0;   // samples per frame / 8
    int padding = 0;       // bytes the padding bit adds
    int frameSize = 0;     // bytes, header included
};

// True when the four bytes at `at` pass the frame header test: sync bits, a known version and
// layer, a bit-rate index neither free nor bad, a known sample rate, no reserved emphasis.
bool isMpegHeader(const QByteArray& block, qint64 at);

// The values of the header at `at`; `found` is false when it fails the test.
MpegFrame decodeMpegFrame(const QByteArray& block, qint64 at);

// The first position from 0 to `lastStart` whose header is followed, one frame size later and
// still inside the block, by a second header: -1 when there is none.
qint64 findMpegFrame(const QByteArray& block, qint64 lastStart = 1729);

// The "Mono" / "Stereo" / "Joint Stereo" / "Dual Channel" text of a channel mode.
const char* channelModeText(ChannelMode mode);

} // namespace audioinfo
