#pragma once

// The one walk over the frames of an ID3v2 tag in the suite (the tag editors, the player's file
// information): versions 2.2, 2.3 and 2.4, their extended headers, tag-level
// unsynchronisation (2.2 and 2.3: the frame area is read with it undone), version 2.4's
// synchsafe frame sizes, and 2.2's six-byte frame headers with three-letter ids (each frame
// also carries the version 2.3 id it stands for, see ID3v2FrameIds.h).
//
// It reads from any seekable device (a file, or a QBuffer over bytes in a test or a fuzzer) and
// never past the tag, whatever its sizes say: a frame whose stated size runs past the end of the
// tag is returned with the bytes there are (`cut`) and ends the walk; padding (a byte that
// cannot start a frame id) ends it too. Bodies are read only for the frames the caller wants,
// and at most `bodyLimit` stored bytes of each, so a reader that shows a few texts never holds
// a picture in memory. Frame-level flags (version 2.4 unsynchronisation, data-length
// indicators, grouping, compression, encryption) are left to ID3v2FrameLayout.h.
//
//   const Header header = parseHeader(file.read(10), file.size());
//   FrameWalk walk = walkFrames(file, header, [](const QByteArray& id) { return id == "TIT2"; }, 4096);
//   for (const StoredFrame& frame : walk.frames) ...
//
// One call per device and thread; the device is only read and seeked.

#include "tags/ID3v2Frames.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <limits>
#include <vector>

namespace tags::id3v2 {

struct StoredFrame {
    QByteArray id;           // as stored: three letters in version 2.2, four otherwise
    QByteArray id23;         // the version 2.3 id it stands for (the stored id from 2.3 on)
    quint8 statusFlags = 0;  // the two flag bytes as stored (version 2.3 or 2.4 meaning; 0 in 2.2)
    quint8 formatFlags = 0;
    qint64 bodySize = 0;     // the body's stored bytes: its stated size, cut at the end of the tag
    bool cut = false;        // the stated size ran past the end of the tag
    bool bodyRead = false;   // `body` was asked for
    QByteArray body;         // the body as stored (tag-level unsynchronisation undone), its
                             // first `bodyLimit` bytes; empty when not asked for
    bool wholeBody() const { return bodyRead && body.size() == bodySize; }
};

struct FrameWalk {
    // Why the walk ended before the end of the frame area.
    enum class Stop {
        None,                // it used up the frame area or reached padding
        ExtendedHeader,      // the extended header runs past the tag: no frame could be read
        FrameHeaderCut,      // a few bytes at the end of the tag are too short for a frame header
        FrameRunsPastTag,    // the last frame's size runs past the tag (that frame is `cut`)
    };
    std::vector<StoredFrame> frames;
    Stop stop = Stop::None;
    // Where it stopped, as an offset from the start of the tag (-1 with Stop::None), and why in words.
    qint64 stoppedAt = -1;
    QString stopReason;
};

// The frames whose body the caller wants, by their version 2.3 id.
using WantedBody = std::function<bool(const QByteArray& id23)>;

constexpr qint64 WholeBodies = std::numeric_limits<qint64>::max();

// The frames of the tag whose header is `header` (parsed from the first 10 bytes of `device`).
// No frames for a header that is not present, a tag whose size ran past the file (tagSize 0)
// or a version other than 2, 3 and 4.
FrameWalk walkFrames(QIODevice& device, const Header& header, const WantedBody& wanted, qint64 bodyLimit);

} // namespace tags::id3v2
