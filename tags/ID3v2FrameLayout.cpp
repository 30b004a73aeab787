/*
 * Turns a frame found by walkFrames into its readable fields or into a complete version 2.3 frame.
 * A version 2.4 body is taken apart by one helper, which undoes unsynchronisation and peels off
 * the grouping, encryption and data-length bytes in flag order. frameData keeps only the fields,
 * while frameAsVersion23 puts grouping, encryption and compression bytes back in the 2.3 layout.
 * Bodies of versions 2.2 and 2.3 are used as read, since the walk has already undone their
 * tag-level unsynchronisation.
 */
#include "tags/ID3v2FrameLayout.h"

#include "tags/ID3v2FrameIds.h"

#include <QtEndian>

namespace tags::id3v2 {

namespace {

// Format flags of a version 2.3 frame (its second flag byte).
constexpr quint8 k23Compressed = 0x80;
constexpr quint8 k23Encrypted = 0x40;
constexpr quint8 k23Grouped = 0x20;

// Format flags of a version 2.4 frame.
constexpr quint8 k24Grouped = 0x40;
constexpr quint8 k24Compressed = 0x08;
constexpr quint8 k24Encrypted = 0x04;
constexpr quint8 k24Unsynchronised = 0x02;
constexpr quint8 k24DataLength = 0x01;

// A version 2.4 body taken apart: the bytes its flags add, then the fields.
struct Version24Body {
    std::optional<char> group;
    std::optional<char> encryption;
    std::optional<quint32> dataLength;
    QByteArray fields;
};

// The tag header's flag counts here because, for 2.4, the walk reads frames as stored and leaves
// unsynchronisation to each frame. A missing added byte yields nullopt rather than a read past the
// body.
Version24Body splitVersion24(const StoredFrame& frame, const Header& header)
{
    const bool unsynchronised = (frame.formatFlags & k24Unsynchronised) || (header.flags & FlagUnsynchronised);
    const QByteArray body = unsynchronised ? undoUnsynchronisation(frame.body) : frame.body;
    Version24Body parts;
    qsizetype at = 0;
    const auto takeByte = [&]() -> std::optional<char> {
        return at < body.size() ? std::optional<char>(body.at(at++)) : std::nullopt;
    };
    // The added bytes stand in the order of their flags.
    if (frame.formatFlags & k24Grouped)
        parts.group = takeByte();
    if (frame.formatFlags & k24Encrypted)
        parts.encryption = takeByte();
    if ((frame.formatFlags & k24DataLength) && at + 4 <= body.size()) {
        const auto b = [&](int i) { return quint32(quint8(body.at(at + i)) & 0x7F); };
        // The indicator is synchsafe, seven bits per byte, so 00 00 02 01 gives 2*128 + 1 = 257.
        parts.dataLength = b(0) << 21 | b(1) << 14 | b(2) << 7 | b(3);
        at += 4;
    }
    parts.fields = body.mid(at);
    return parts;
}

} // namespace

QByteArray undoUnsynchronisation(const QByteArray& stored)
{
    QByteArray out;
    out.reserve(stored.size());
    bool afterFF = false;
    for (const char byte : stored) {
        // Only a zero right after 0xFF is dropped, so FF 00 41 gives FF 41. afterFF follows the
        // byte just read, so in FF 00 00 the second zero stays.
        if (!(afterFF && byte == '\0'))
            out.append(byte);
        afterFF = quint8(byte) == 0xFF;
    }
    return out;
}

std::optional<QByteArray> frameData(const StoredFrame& frame, const Header& header)
{
    switch (header.version) {
    case 2:
        return frame.body;
    case 3: {
        if (frame.formatFlags & (k23Compressed | k23Encrypted))
            return std::nullopt;
        // A grouped 2.3 frame carries its group id as the first byte of its body.
        return frame.formatFlags & k23Grouped ? frame.body.mid(1) : frame.body;
    }
    case 4: {
        if (frame.formatFlags & (k24Compressed | k24Encrypted))
            return std::nullopt;
        return splitVersion24(frame, header).fields;
    }
    default:
        return std::nullopt;
    }
}

QByteArray version23Frame(const QByteArray& id, const QByteArray& body, quint8 statusFlags, quint8 formatFlags)
{
    QByteArray bytes = id.left(4);
    char size[4];
    // Version 2.3 sizes are plain big-endian, not synchsafe, so a 300-byte body gives 00 00 01 2C.
    qToBigEndian<quint32>(quint32(body.size()), size);
    bytes.append(size, 4);
    bytes.append(char(statusFlags));
    bytes.append(char(formatFlags));
    bytes.append(body);
    return bytes;
}

QByteArray frameAsVersion23(const StoredFrame& frame, const Header& header)
{
    if (header.version == 2)
        return version23Frame(frame.id23, frame.id == "PIC" ? apicBodyFromPic(frame.body) : frame.body);
    if (header.version == 3)
        return version23Frame(frame.id, frame.body, frame.statusFlags, frame.formatFlags);

    const Version24Body parts = splitVersion24(frame, header);
    // Status flags: tag alter, file alter and read-only preservation sit one bit higher in 2.3.
    const quint8 status = quint8((frame.statusFlags << 1) & 0xE0);
    quint8 format = 0;
    QByteArray added;
    if (frame.formatFlags & k24Compressed) {
        format |= k23Compressed;
        char size[4];
        // Version 2.3 puts the decompressed size first; without a data-length indicator it is
        // written as zero.
        qToBigEndian<quint32>(parts.dataLength.value_or(0), size);
        added.append(size, 4);
    }
    if (frame.formatFlags & k24Encrypted) {
        format |= k23Encrypted;
        added.append(parts.encryption.value_or('\0'));
    }
    if (frame.formatFlags & k24Grouped) {
        format |= k23Grouped;
        added.append(parts.group.value_or('\0'));
    }
    // The added bytes stand in 2.3's order (size, encryption method, group id), followed by the
    // fields exactly as stored.
    return version23Frame(frame.id, added + parts.fields, status, format);
}

} // namespace tags::id3v2
