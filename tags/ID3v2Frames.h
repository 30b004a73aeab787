#pragma once

// The byte level of ID3v2.3 tags: the header with its synchsafe size, text and comment frames in
// ISO-8859-1 (encoding 0) or UTF-16 with a byte-order mark (encoding 1), and the reading of a
// frame value back into text.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tags::id3v2 {

constexpr int HeaderSize = 10;
constexpr int FrameHeaderSize = 10;
constexpr int FrameValueLimit = 250;       // bytes of a frame body that are read
constexpr quint32 MaxTagBodySize = 0x0FFFFFFF;  // largest size four synchsafe bytes hold

// The header bytes as read from the file.
struct Header {
    bool present = false;  // starts with "ID3"
    quint8 version = 0;
    quint8 flags = 0;
    // Header and, in version 4, the 10-byte footer the flags announce included; 0 when the
    // stated size runs past the end of the file.
    qint64 tagSize = 0;
};

// Header flags.
constexpr quint8 FlagUnsynchronised = 0x80;
constexpr quint8 FlagExtendedHeader = 0x40;
constexpr quint8 FlagFooter = 0x10;  // version 4 only
constexpr int FooterSize = 10;

// Reads a 10-byte header; the size bytes are taken whole, 7 bits apart, as the format states.
Header parseHeader(const QByteArray& tenBytes, qint64 fileSize);

// The 10-byte header of a version 3.0 tag whose frames take `bodySize` bytes.
QByteArray makeHeader(quint32 bodySize);

// A text frame (TIT2, TPE1, ...). Latin-1 values use encoding 0, anything else UTF-16.
QByteArray makeTextFrame(const char* id, const QString& value);

// A COMM frame: language "eng", an empty description, then the comment.
QByteArray makeCommentFrame(const QString& comment);

// The value of a text frame from the first bytes of its body (encoding byte included), with
// blanks and control characters removed at both ends.
QString readTextValue(const QByteArray& body);

// The comment of a COMM frame from the first bytes of its body: what follows the encoding byte
// and the language, trimmed at both ends.
QString readCommentValue(const QByteArray& body);

} // namespace tags::id3v2
