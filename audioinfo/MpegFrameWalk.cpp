#include "audioinfo/MpegFrameWalk.h"

#include "audioinfo/ReadOnlyFile.h"

namespace audioinfo {

namespace {

// Small enough that sampling a few dozen frames reads little more than those frames.
constexpr qint64 kPieceSize = 16 * 1024;
constexpr qint64 kHeaderSize = 4;

bool sameStream(const MpegFrame& frame, const MpegFrame& first)
{
    return frame.found && frame.version == first.version && frame.layer == first.layer
        && frame.sampleRate == first.sampleRate;
}

} // namespace

MpegWalk walkMpegFrames(ReadOnlyFile& file, qint64 from, const MpegFrame& first, qint64 maxFrames)
{
    MpegWalk walk;
    QByteArray piece;
    qint64 pieceStart = 0;
    qint64 position = from;
    while (walk.frames < maxFrames && position + kHeaderSize <= file.size()) {
        if (position < pieceStart || position + kHeaderSize > pieceStart + piece.size()) {
            pieceStart = position;
            piece = file.readAt(position, kPieceSize);
            piece.resize(file.bytesRead());
        }
        const MpegFrame frame = decodeMpegFrame(piece, position - pieceStart);
        // A frame cut by the end of the file is not counted.
        if (!sameStream(frame, first) || position + frame.frameSize > file.size())
            break;
        walk.bitRateVaries = walk.bitRateVaries || frame.bitRate != first.bitRate;
        ++walk.frames;
        walk.bytes += frame.frameSize;
        position += frame.frameSize;
    }
    return walk;
}

} // namespace audioinfo
