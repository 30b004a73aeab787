/*
 * Reads little- and big-endian unsigned integers of one to eight bytes from a byte array, each
 * through one bounds check that yields 0 when the field is not wholly inside. The big-endian
 * reader can take fewer than 8 bits from each byte, which is how synchsafe32 drops every byte's
 * top bit.
 */
#include "audioinfo/ByteFields.h"

namespace audioinfo {

namespace {

bool fits(const QByteArray& bytes, qint64 at, qint64 width)
{
    // Written as at <= size - width so no sum can pass the end: with 10 bytes and width 4, at 0 to
    // 6 fits.
    return at >= 0 && at <= bytes.size() - width;
}

quint64 byteAt(const QByteArray& bytes, qint64 at)
{
    // Through quint8 so bytes above 0x7F do not sign-extend.
    return quint8(bytes.at(at));
}

quint64 littleEndian(const QByteArray& bytes, qint64 at, int width)
{
    if (!fits(bytes, at, width))
        return 0;
    quint64 value = 0;
    // Starts from the last byte so the first lands lowest: bytes 34 12 read as 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | byteAt(bytes, at + i);
    return value;
}

quint64 bigEndian(const QByteArray& bytes, qint64 at, int width, int bitsPerByte = 8)
{
    if (!fits(bytes, at, width))
        return 0;
    // A width of 8 keeps 0xFF of each byte; 7 keeps 0x7F, dropping the high bit.
    const quint64 mask = (1u << bitsPerByte) - 1;
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << bitsPerByte) | (byteAt(bytes, at + i) & mask);
    return value;
}

} // namespace

quint8 u8(const QByteArray& bytes, qint64 at)
{
    return quint8(littleEndian(bytes, at, 1));
}

quint16 le16(const QByteArray& bytes, qint64 at)
{
    return quint16(littleEndian(bytes, at, 2));
}

quint32 le32(const QByteArray& bytes, qint64 at)
{
    return quint32(littleEndian(bytes, at, 4));
}

quint64 le64(const QByteArray& bytes, qint64 at)
{
    return littleEndian(bytes, at, 8);
}

quint32 be24(const QByteArray& bytes, qint64 at)
{
    return quint32(bigEndian(bytes, at, 3));
}

quint32 be32(const QByteArray& bytes, qint64 at)
{
    return quint32(bigEndian(bytes, at, 4));
}

quint32 synchsafe32(const QByteArray& bytes, qint64 at)
{
    // Example: bytes 00 00 02 01 give 2 * 128 + 1 = 257.
    return quint32(bigEndian(bytes, at, 4, 7));
}

bool hasMarker(const QByteArray& bytes, qint64 at, QByteArrayView marker)
{
    // The bounds check comes first, so sliced never reaches past the array.
    return fits(bytes, at, marker.size()) && QByteArrayView(bytes).sliced(at, marker.size()) == marker;
}

} // namespace audioinfo
