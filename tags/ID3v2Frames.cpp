#include "tags/ID3v2Frames.h"

#include "tags/TagText.h"

#include <QStringList>
#include <QtEndian>

namespace tags::id3v2 {

namespace {

constexpr char kLatin1 = 0;
constexpr char kUtf16 = 1;
constexpr char kByteOrderMarkLE[] = {char(0xFF), char(0xFE)};

QByteArray utf16WithBom(const QString& text)
{
    QByteArray bytes(kByteOrderMarkLE, 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray frame(const char* id, const QByteArray& body)
{
    QByteArray bytes(id, 4);
    char size[4];
    qToBigEndian<quint32>(quint32(body.size()), size);
    bytes.append(size, 4);
    bytes.append(2, '\0');  // flags
    bytes.append(body);
    return bytes;
}

constexpr char kUtf16BigEndian = 2;
constexpr char kUtf8 = 3;

bool isWide(int encoding)
{
    return encoding == kUtf16 || encoding == kUtf16BigEndian;
}

// Where the string starting at `from` ends (its terminator, or the end) and where the next one
// starts.
qsizetype stringEnd(const QByteArray& bytes, int encoding, qsizetype from, qsizetype* next)
{
    if (!isWide(encoding)) {
        const qsizetype nul = bytes.indexOf('\0', from);
        if (next)
            *next = nul < 0 ? bytes.size() : nul + 1;
        return nul < 0 ? bytes.size() : nul;
    }
    qsizetype at = from;
    for (; at + 1 < bytes.size(); at += 2) {
        if (bytes.at(at) == 0 && bytes.at(at + 1) == 0) {
            if (next)
                *next = at + 2;
            return at;
        }
    }
    if (next)
        *next = bytes.size();
    return at;
}

QString wideString(const QByteArray& bytes, qsizetype from, qsizetype end, bool bigEndian)
{
    if (from + 1 < end) {
        const quint8 b0 = quint8(bytes.at(from)), b1 = quint8(bytes.at(from + 1));
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
            bigEndian = b0 == 0xFE;
            from += 2;
        }
    }
    QString text;
    text.reserve((end - from) / 2);
    for (qsizetype at = from; at + 1 < end; at += 2) {
        const quint8 b0 = quint8(bytes.at(at)), b1 = quint8(bytes.at(at + 1));
        text.append(QChar(bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0)));
    }
    // A value cut in the middle of a surrogate pair loses the lone half.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QString utf8String(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A value cut inside a sequence ends in one replacement character: the cut is left out.
    if (!text.isEmpty() && text.back() == QChar::ReplacementCharacter && !bytes.endsWith("\xEF\xBF\xBD"))
        text.chop(1);
    return text;
}

} // namespace

Header parseHeader(const QByteArray& tenBytes, qint64 fileSize)
{
    Header header;
    if (tenBytes.size() < HeaderSize || !tenBytes.startsWith("ID3"))
        return header;
    header.present = true;
    header.version = quint8(tenBytes.at(3));
    header.flags = quint8(tenBytes.at(5));
    const auto b = [&](int i) { return qint64(quint8(tenBytes.at(i))); };
    qint64 size = (b(6) << 21) + (b(7) << 14) + (b(8) << 7) + b(9) + HeaderSize;
    // A version 4 footer follows the frames; it is part of the tag, so a rebuild drops it too.
    if (header.version == 4 && (header.flags & FlagFooter))
        size += FooterSize;
    header.tagSize = size > fileSize ? 0 : size;
    return header;
}

QByteArray makeHeader(quint32 bodySize)
{
    QByteArray bytes("ID3\x03\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        bytes.append(char((bodySize >> shift) & 0x7F));
    return bytes;
}

QByteArray makeTextFrame(const char* id, const QString& value)
{
    if (fitsLatin1(value))
        return frame(id, kLatin1 + value.toLatin1());
    return frame(id, kUtf16 + utf16WithBom(value));
}

QByteArray makeCommentFrame(const QString& comment)
{
    if (fitsLatin1(comment))
        return frame("COMM", QByteArray(1, kLatin1) + QByteArray("eng\0", 4) + comment.toLatin1());
    // The empty description carries its own byte-order mark and terminator, as every UTF-16
    // string of the frame does.
    return frame("COMM", kUtf16 + QByteArray("eng") + utf16WithBom({}) + QByteArray(2, '\0')
                             + utf16WithBom(comment));
}

QByteArray makeUserTextFrame(const QString& description, const QString& value)
{
    if (fitsLatin1(description) && fitsLatin1(value))
        return frame("TXXX", kLatin1 + description.toLatin1() + QByteArray(1, '\0') + value.toLatin1());
    return frame("TXXX", kUtf16 + utf16WithBom(description) + QByteArray(2, '\0') + utf16WithBom(value));
}

QByteArray makeUniqueIdFrame(const QByteArray& owner, const QByteArray& identifier)
{
    return frame("UFID", owner + QByteArray(1, '\0') + identifier.left(64));
}

QByteArray makePictureFrame(const QByteArray& mimeType, quint8 pictureType, const QByteArray& picture)
{
    return frame("APIC", QByteArray(1, kLatin1) + mimeType + QByteArray(1, '\0') + QByteArray(1, char(pictureType))
                             + QByteArray(1, '\0') + picture);
}

QString decodeString(const QByteArray& bytes, int encoding, qsizetype from, qsizetype* next)
{
    from = qBound<qsizetype>(0, from, bytes.size());
    const qsizetype end = stringEnd(bytes, encoding, from, next);
    switch (encoding) {
    case kUtf16:
        return wideString(bytes, from, end, false);
    case kUtf16BigEndian:
        return wideString(bytes, from, end, true);
    case kUtf8:
        return utf8String(bytes.mid(from, end - from));
    default:
        return QString::fromLatin1(bytes.mid(from, end - from));
    }
}

QString readTextValue(const QByteArray& data, quint8 version)
{
    if (data.isEmpty())
        return {};
    const int encoding = quint8(data.at(0));
    // Version 2.4 separates several values by terminators; its own encodings (UTF-16BE, UTF-8)
    // read the same way in an older tag, where a saved version 2.4 frame keeps them.
    if ((version >= 4 && encoding <= kUtf8) || encoding == kUtf16BigEndian || encoding == kUtf8) {
        QStringList values;
        for (qsizetype at = 1; at < data.size();) {
            const QString value = trimmedBoth(decodeString(data, encoding, at, &at));
            if (!value.isEmpty())
                values.append(value);
        }
        return values.join(u'/');
    }
    if (encoding == kUtf16 || encoding == kUtf16BigEndian || encoding == kUtf8)
        return trimmedBoth(decodeString(data, encoding, 1));
    // The encoding byte and the zeros after the text are control characters and go with the trim.
    return trimmedBoth(QString::fromLatin1(data));
}

Comment readComment(const QByteArray& data)
{
    Comment comment;
    if (data.isEmpty())
        return comment;
    const int encoding = quint8(data.at(0));
    comment.language = data.mid(1, 3);
    qsizetype textAt = data.size();
    comment.description = decodeString(data, encoding, 4, &textAt);
    comment.text = decodeString(data, encoding, textAt);
    return comment;
}

QString readCommentValue(const QByteArray& data)
{
    constexpr qsizetype kTextAt = 4;  // encoding byte, three-letter language
    if (data.isEmpty() || data.at(0) == kLatin1 || quint8(data.at(0)) > quint8(kUtf8))
        return trimmedBoth(QString::fromLatin1(data.mid(kTextAt)));
    return trimmedBoth(readComment(data).text);
}

} // namespace tags::id3v2
