#include "tags/ID3v2FrameWalk.h"

#include "tags/ID3v2Body.h"
#include "tags/ID3v2FrameIds.h"

#include <QtEndian>

#include <algorithm>

namespace tags::id3v2 {

namespace {

bool isFrameIdStart(char c)
{
    return c >= 'A' && c <= 'Z';
}

quint32 synchsafe(const char* four)
{
    const auto b = [&](int i) { return quint32(quint8(four[i]) & 0x7F); };
    return b(0) << 21 | b(1) << 14 | b(2) << 7 | b(3);
}

bool isFrameIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when a frame whose body (starting at the body's next byte) is `size` bytes long is
// followed by what can follow a frame: the end of the frame area, padding, or another frame's id.
bool frameCanEnd(ID3v2Body& body, qint64 size, qint64 end)
{
    const qint64 at = body.storedOffset() + size;
    if (at == end)
        return true;
    if (at > end)
        return false;
    // A whole frame header: the walk reads it next when this size is the right one.
    const QByteArray next = body.peek(size, FrameHeaderSize).left(4);
    if (next.isEmpty())
        return false;
    if (next.at(0) == '\0')
        return true;
    return next.size() == 4 && std::all_of(next.begin(), next.end(), isFrameIdChar);
}

// Version 2.4 frame sizes are synchsafe like the tag's own; some writers put plain sizes there.
// A byte with its top bit set tells them apart at once; otherwise the size after which the next
// frame (or padding, or the end) follows is the right one, the synchsafe one when both fit.
qint64 version24FrameSize(const char* four, ID3v2Body& body, qint64 end)
{
    const quint32 plain = qFromBigEndian<quint32>(four);
    if (plain & 0x80808080u)
        return plain;
    const qint64 safe = synchsafe(four);
    if (safe == plain || frameCanEnd(body, safe, end) || !frameCanEnd(body, plain, end))
        return safe;
    return plain;
}

} // namespace

FrameWalk walkFrames(QIODevice& device, const Header& header, const WantedBody& wanted, qint64 bodyLimit)
{
    FrameWalk walk;
    const quint8 version = header.version;
    if (!header.present || header.tagSize <= 0 || version < 2 || version > 4)
        return walk;
    const bool footer = version == 4 && (header.flags & FlagFooter);
    const qint64 end = header.tagSize - (footer ? FooterSize : 0);
    // From version 2.4 on unsynchronisation is a property of each frame, whose sizes count the
    // stored bytes; before, the whole frame area is stored unsynchronised.
    const bool streamUnsynchronised = version < 4 && (header.flags & FlagUnsynchronised);
    ID3v2Body body(device, HeaderSize, end, streamUnsynchronised);
    const auto stop = [&](FrameWalk::Stop why, const char* reason) {
        walk.stop = why;
        walk.stoppedAt = body.storedOffset();
        walk.stopReason = QString::fromLatin1(reason);
    };

    // Version 2.2 has no extended header: its flag 0x40 means a compression nobody defined.
    if (version >= 3 && (header.flags & FlagExtendedHeader)) {
        const QByteArray sizeBytes = body.read(4);
        if (sizeBytes.size() != 4) {
            stop(FrameWalk::Stop::ExtendedHeader, "the extended header is cut short");
            return walk;
        }
        // Version 2.3 counts the bytes after the size, 2.4 the whole extended header.
        const qint64 rest = version == 3 ? qint64(qFromBigEndian<quint32>(sizeBytes.constData()))
                                         : qint64(synchsafe(sizeBytes.constData())) - 4;
        if (rest < 0 || !body.skip(rest)) {
            stop(FrameWalk::Stop::ExtendedHeader, "the extended header runs past the tag");
            return walk;
        }
    }

    const int headerSize = version == 2 ? 6 : FrameHeaderSize;
    const int idLength = version == 2 ? 3 : 4;
    while (!body.atEnd()) {
        const QByteArray frameHeader = body.read(headerSize);
        if (frameHeader.isEmpty() || !isFrameIdStart(frameHeader.at(0)))
            break;  // padding
        if (frameHeader.size() != headerSize) {
            stop(FrameWalk::Stop::FrameHeaderCut, "a frame header is cut short by the end of the tag");
            break;
        }
        StoredFrame frame;
        frame.id = frameHeader.left(idLength);
        frame.id23 = version == 2 ? idFromVersion22(frame.id) : frame.id;
        qint64 stated = 0;
        if (version == 2) {
            const auto b = [&](int i) { return qint64(quint8(frameHeader.at(i))); };
            stated = b(3) << 16 | b(4) << 8 | b(5);
        } else {
            stated = version == 4 ? version24FrameSize(frameHeader.constData() + 4, body, end)
                                  : qint64(qFromBigEndian<quint32>(frameHeader.constData() + 4));
            frame.statusFlags = quint8(frameHeader.at(8));
            frame.formatFlags = quint8(frameHeader.at(9));
        }
        frame.bodyRead = !wanted || wanted(frame.id23);
        const qint64 toRead = frame.bodyRead ? qMin(stated, bodyLimit) : 0;
        if (toRead > 0)
            frame.body = body.read(toRead);
        frame.bodySize = stated;
        if (frame.body.size() < toRead) {
            frame.cut = true;
            frame.bodySize = frame.body.size();
        } else if (!body.skip(stated - toRead)) {
            // The rest was not asked for, so how much of it the tag holds is unknown; what is
            // known is that the frame does not end inside the tag.
            frame.cut = true;
            frame.bodySize = toRead;
        }
        const bool cut = frame.cut;
        walk.frames.push_back(std::move(frame));
        if (cut) {
            stop(FrameWalk::Stop::FrameRunsPastTag, "a frame runs past the end of the tag");
            break;
        }
    }
    return walk;
}

} // namespace tags::id3v2
