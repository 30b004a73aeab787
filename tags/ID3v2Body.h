#pragma once

// The frame area of an ID3v2 tag, read in order from a file (or any seekable device): as
// stored, or with the tag's unsynchronisation undone (every 0x00 stuffed after a 0xFF dropped)
// when a version 2.2/2.3 header says so. The tag's stated size counts stored bytes, so the end
// is tracked in stored bytes. Nothing is read beyond the tag, and no more than the caller asks
// for (plus a small read-ahead) is ever held in memory.
//
//   ID3v2Body body(file, 10, tagSize, unsynchronised);
//   QByteArray frameHeader = body.read(10);   // shorter at the end of the tag or on an error
//   body.skip(bodySize);                      // false when the tag ends first
//
// One object per device and thread.

#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>

namespace tags::id3v2 {

class ID3v2Body {
public:
    ID3v2Body(QIODevice& device, qint64 start, qint64 end, bool unsynchronised);

    // Up to `count` bytes of the frame area; fewer at its end or on a read error.
    QByteArray read(qint64 count);
    // Passes over `count` bytes; false when the frame area ends first.
    bool skip(qint64 count);
    // True once the stored bytes of the tag are used up.
    bool atEnd() const;
    // The offset of the next stored byte, counted from the start of the device.
    qint64 storedOffset() const { return m_position - (m_buffer.size() - m_next); }
    // Up to `count` stored bytes that start `ahead` bytes past the next one, without moving;
    // fewer at the end of the tag. For a frame area stored as it is (not unsynchronised). What
    // is read there is kept for the read that most likely follows (after a skip to it).
    QByteArray peek(qint64 ahead, qint64 count);

private:
    bool fill();

    QIODevice& m_device;
    qint64 m_position;  // next stored byte to read from the file
    qint64 m_end;
    bool m_unsynchronised;
    bool m_afterFF = false;
    QByteArray m_buffer;  // stored bytes read ahead
    qsizetype m_next = 0;
    QByteArray m_peeked;  // stored bytes from m_peekedAt on, read by peek()
    qint64 m_peekedAt = -1;
};

} // namespace tags::id3v2
