#pragma once

// The byte level of ID3v2 tags: the header with its synchsafe size, the text and comment frames
// the editors write (version 2.3, ISO-8859-1 as encoding 0 or UTF-16 with a byte-order mark as
// encoding 1), and the reading of text and comment frames of versions 2.2 to 2.4 back into text
// in any of the four encodings (0 ISO-8859-1, 1 UTF-16 with a byte-order mark, 2 UTF-16
// big-endian, 3 UTF-8). Pure functions; any thread.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tags::id3v2 {

constexpr int HeaderSize = 10;
constexpr int FrameHeaderSize = 10;
constexpr int FrameValueLimit = 250;       // bytes of a frame's data the fields are read from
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

// A TXXX frame: a user text with its description ("MusicBrainz Album Id"), encoded as text
// frames are.
QByteArray makeUserTextFrame(const QString& description, const QString& value);

// A UFID frame: the owner ("http://musicbrainz.org") and the identifier's bytes.
QByteArray makeUniqueIdFrame(const QByteArray& owner, const QByteArray& identifier);

// An APIC frame: MIME type ("image/jpeg"), picture type (3, the front cover), an empty
// description, then the picture's bytes.
QByteArray makePictureFrame(const QByteArray& mimeType, quint8 pictureType, const QByteArray& picture);

// One string of `bytes` in ID3v2 text encoding `encoding` starting at `from`, up to its
// terminator (one zero byte, or a zero 16-bit unit) or the end; `next` receives the offset after
// the terminator. A UTF-16 byte-order mark picks the byte order (little-endian without one, for
// encoding 1). Characters cut at the end of `bytes` are left out.
QString decodeString(const QByteArray& bytes, int encoding, qsizetype from, qsizetype* next = nullptr);

// The value of a text frame from the first bytes of its data (encoding byte included), with
// blanks and control characters removed at both ends. A version 2.3 (or 2.2) ISO-8859-1 value
// is the whole data, zeros included; a version 2.4 frame holding several values (separated by
// terminators) reads as the values joined by "/", the separator of the earlier versions, and so
// does a UTF-16BE or UTF-8 value (the version 2.4 encodings) in any version.
QString readTextValue(const QByteArray& data, quint8 version = 3);

// A COMM frame taken apart: encoding, three-letter language, description and the text.
struct Comment {
    QByteArray language;
    QString description;
    QString text;
};
Comment readComment(const QByteArray& data);

// The comment of a COMM frame from the first bytes of its data, trimmed at both ends. In
// ISO-8859-1 it is everything after the encoding byte and the language (the empty description's
// terminator goes with the trim), in the other encodings the text after the description.
QString readCommentValue(const QByteArray& data);

} // namespace tags::id3v2
