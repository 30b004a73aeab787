#pragma once

// MpegFrameWalk: follows MPEG audio frames from one to the next by their sizes, reading the
// file in 64 KiB pieces, to count the frames and bytes of a variable-bit-rate file that carries
// no Xing or VBRI header. Only frame headers are read; no audio is decoded. The walk ends at the
// first place that is not a frame of the same version, layer and sample rate (an ID3v1 or APE
// tag, junk, the end of the file) or after `maxFrames` frames. Any thread; the file belongs to
// the caller.
//
//   audioinfo::ReadOnlyFile file(path);
//   const auto walk = audioinfo::walkMpegFrames(file, firstFrameAt, firstFrame, 64);
//   if (walk.bitRateVaries) ...             // not constant: time it by its frame count

#include "audioinfo/MpegFrame.h"

#include <QtGlobal>

#include <limits>

namespace audioinfo {

class ReadOnlyFile;

struct MpegWalk {
    qint64 frames = 0;
    qint64 bytes = 0;
    bool bitRateVaries = false;  // a frame's bit rate differs from the first one's
};

MpegWalk walkMpegFrames(ReadOnlyFile& file, qint64 from, const MpegFrame& first,
                        qint64 maxFrames = std::numeric_limits<qint64>::max());

} // namespace audioinfo
