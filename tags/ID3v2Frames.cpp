#include "tags/ID3v2Frames.h"

#include "tags/TagText.h"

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

// UTF-16 text starting at `from`: an optional byte-order mark (little-endian without one), up to
// a 0x0000 unit or the end. `next` receives the offset after the terminator.
QString readUtf16(const QByteArray& bytes, qsizetype from, qsizetype* next = nullptr)
{
    bool bigEndian = false;
    if (from + 1 < bytes.size()) {
        const quint8 b0 = quint8(bytes.at(from)), b1 = quint8(bytes.at(from + 1));
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
            bigEndian = b0 == 0xFE;
            from += 2;
        }
    }
    QString text;
    qsizetype at = from;
    for (; at + 1 < bytes.size(); at += 2) {
        const quint8 b0 = quint8(bytes.at(at)), b1 = quint8(bytes.at(at + 1));
        const char16_t unit = bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0);
        if (unit == 0) {
            at += 2;
            break;
        }
        text.append(QChar(unit));
    }
    if (next)
        *next = at;
    // A value cut in the middle of a surrogate pair loses the lone half.
    if (!text.isEmpty() && text.back().isHighSurrogate())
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

QString readTextValue(const QByteArray& body)
{
    if (body.startsWith(kUtf16))
        return trimmedBoth(readUtf16(body, 1));
    // The encoding byte and the zeros after the text are control characters and go with the trim.
    return trimmedBoth(QString::fromLatin1(body));
}

QString readCommentValue(const QByteArray& body)
{
    constexpr qsizetype kTextAt = 4;  // encoding byte, three-letter language
    if (body.startsWith(kUtf16)) {
        qsizetype textAt = body.size();
        readUtf16(body, kTextAt, &textAt);  // the description
        return trimmedBoth(readUtf16(body, textAt));
    }
    return trimmedBoth(QString::fromLatin1(body.mid(kTextAt)));
}

} // namespace tags::id3v2
