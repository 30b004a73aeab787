#pragma once

// What a stored frame holds and how it is written into a version 2.3 tag.
//
// frameData() gives the bytes a frame's fields start with: version 2.4 unsynchronisation undone
// (the frame's own flag, or the tag header's), and the bytes the flags add in front of the
// fields left out (2.4: grouping id, encryption method, data-length indicator; 2.3: grouping
// id). A compressed or encrypted frame has no readable data.
//
// frameAsVersion23() is the whole frame (header and body) as a version 2.3 tag stores it, for
// writing back a frame the editors do not change:
//   - a version 2.3 frame: byte for byte as it was (only the tag's own unsynchronisation, which
//     the new tag does not use, is undone);
//   - a version 2.2 frame: its version 2.3 id, zero flags and the same body bytes, except PIC,
//     whose three-letter image format becomes a MIME type (ID3v2FrameIds.h);
//   - a version 2.4 frame: the same id and status flags moved to their 2.3 places; the body with
//     unsynchronisation undone and the data-length indicator left out (2.3 has neither per
//     frame), compression, encryption and grouping kept with their added bytes in 2.3 order
//     (a compressed frame's data-length indicator becomes 2.3's decompressed size). The bytes
//     of the fields themselves stay exactly as they were, so a UTF-8 text (encoding 3) stays
//     UTF-8 and a 2.4-only frame (TDRC, TSOP, ...) keeps its 2.4 id.
// Pure functions; any thread.

#include "tags/ID3v2FrameWalk.h"

#include <QByteArray>

#include <optional>

namespace tags::id3v2 {

// The body with every 0x00 that follows a 0xFF dropped.
QByteArray undoUnsynchronisation(const QByteArray& stored);

// The readable data of a frame whose body was read; none for a compressed or encrypted frame.
std::optional<QByteArray> frameData(const StoredFrame& frame, const Header& header);

// The frame as a version 2.3 tag stores it. `frame` must have its whole body.
QByteArray frameAsVersion23(const StoredFrame& frame, const Header& header);

// A version 2.3 frame: id, 32-bit big-endian body size, the two flag bytes, body.
QByteArray version23Frame(const QByteArray& id, const QByteArray& body, quint8 statusFlags = 0,
                          quint8 formatFlags = 0);

} // namespace tags::id3v2
