/*
 * Builds test inputs byte by byte. Small little- and big-endian encoders feed builders for
 * RIFF/WAVE chunks, MPEG frames, ID3v2 tags and frames, Ogg pages that carry Vorbis header
 * packets, and ASF header objects keyed by GUIDs. The builders compose: riffChunk and pcmFormat go
 * inside wave, id3v2Frame output goes inside id3v2Tag, oggPage wraps the packets that oggVorbis
 * assembles, and asfObject wraps each ASF object that asfHeader then counts and joins.
 * Folder::file writes a finished byte array to a file under its directory.
 */
#include "HandMadeFiles.h"

#include <QFile>
#include <QUuid>
#include <QtEndian>

namespace infotest {

namespace {

// Copies the value's bytes in memory order; callers convert with qToLittleEndian or qToBigEndian
// first, so the result does not depend on the host's byte order.
template <typename T>
QByteArray raw(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

// Takes a quint32 so callers can pass int expressions, but keeps only the low 16 bits.
QByteArray le16(quint32 value) { return raw(qToLittleEndian(quint16(value))); }
QByteArray le32(quint32 value) { return raw(qToLittleEndian(value)); }
QByteArray le64(quint64 value) { return raw(qToLittleEndian(value)); }
QByteArray be32(quint32 value) { return raw(qToBigEndian(value)); }

// An odd-sized body gets one zero pad byte so the next chunk starts on an even offset, while the
// size field keeps the unpadded length: a 3-byte body gives 8 + 3 + 1 = 12 bytes.
QByteArray riffChunk(const char* id, const QByteArray& body)
{
    QByteArray chunk = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray pcmFormat(quint16 channels, quint32 sampleRate, quint16 bits)
{
    // For example, 2 channels of 24 bits give 6 bytes per frame and, at 48000 Hz, 288000 bytes per
    // second.
    const quint16 blockAlign = quint16(channels * bits / 8);
    return le16(1) + le16(channels) + le32(sampleRate) + le32(sampleRate * blockAlign)
        + le16(blockAlign) + le16(bits);
}

QByteArray wave(const QByteArray& chunks)
{
    // The RIFF size counts the "WAVE" tag and the chunks but not the first 8 bytes.
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

QByteArray mpegFrames(quint32 header, int frameSize, int count)
{
    // Each frame is the 4-byte big-endian header followed by zeros up to frameSize, so frameSize
    // must be at least 4; the same frame is repeated count times.
    QByteArray frame = be32(header) + QByteArray(frameSize - 4, '\0');
    return frame.repeated(count);
}

QByteArray id3v2Tag(int version, const QByteArray& frames)
{
    const quint32 size = quint32(frames.size());
    QByteArray header("ID3");
    header += char(version);
    header += char(0);
    header += char(0);
    // The size is synchsafe, 7 bits per byte over 28 bits: 200 bytes of frames give 0, 0, 1, 72,
    // and sizes of 2^28 or more lose their top bits.
    for (int shift : {21, 14, 7, 0})
        header += char((size >> shift) & 0x7F);
    return header + frames;
}

QByteArray id3v2Frame(const char* id, const QByteArray& body, bool synchsafeSize, quint8 secondFlags)
{
    const quint32 size = quint32(body.size());
    // A three-character id gives the older frame form: the id, a 3-byte big-endian size and the
    // body, with no flags.
    if (qstrlen(id) == 3)
        return QByteArray(id, 3) + be32(size).mid(1) + body;
    QByteArray sizeBytes = be32(size);
    if (synchsafeSize) {
        sizeBytes.clear();
        for (int shift : {21, 14, 7, 0})
            sizeBytes += char((size >> shift) & 0x7F);
    }
    // Four-character ids get a 4-byte size, plain or synchsafe as asked, then a zero first flag
    // byte and secondFlags.
    return QByteArray(id, 4) + sizeBytes + char(0) + char(secondFlags) + body;
}

QByteArray latin1Body(const QString& text)
{
    // The leading 0 is the ID3 text encoding byte for Latin-1; characters outside Latin-1 do not
    // survive toLatin1.
    return '\0' + text.toLatin1();
}

QByteArray utf16Body(const QString& text, bool bigEndian)
{
    // Encoding byte 1 is followed by a byte-order mark in the chosen order, then each UTF-16 code
    // unit; no terminator is added.
    QByteArray body(1, '\1');
    body += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const quint16 unit = c.unicode();
        body += bigEndian ? raw(qToBigEndian(unit)) : raw(qToLittleEndian(unit));
    }
    return body;
}

QByteArray oggPage(const QByteArray& packet, quint64 granule, quint32 sequence)
{
    QByteArray lacing;
    qsizetype left = packet.size();
    // The lacing table holds one 255 per full 255 bytes and a final value below 255, so a 510-byte
    // packet gets 255, 255, 0. A packet must stay under 255 × 255 bytes for the segment count to
    // fit in its one byte.
    while (left >= 255) {
        lacing += char(255);
        left -= 255;
    }
    lacing += char(left);
    return "OggS" + QByteArray(1, '\0') + QByteArray(1, '\0') + le64(granule) + le32(0x1234)
        + le32(sequence) + le32(0) + char(lacing.size()) + lacing + packet;
}

QByteArray vorbisIdentification(quint8 channels, quint32 sampleRate, qint32 nominalBitRate)
{
    // Packet type 1 and "vorbis" are followed by version 0, channels and rate, then maximum 0,
    // nominal and minimum 0 bit rates, a block-size byte and the framing byte 1.
    return "\x01vorbis" + le32(0) + char(channels) + le32(sampleRate) + le32(0)
        + le32(quint32(nominalBitRate)) + le32(0) + char(0xB8) + char(1);
}

QByteArray vorbisComments(const QList<QByteArray>& comments)
{
    const QByteArray vendor("Xiph.Org libVorbis I 20200704 (Reducing Environment)");
    // Packet type 3, the vendor string with its length, then a comment count and each comment
    // prefixed by its 32-bit length, closed by framing byte 1.
    QByteArray packet = "\x03vorbis" + le32(quint32(vendor.size())) + vendor
        + le32(quint32(comments.size()));
    for (const QByteArray& comment : comments)
        packet += le32(quint32(comment.size())) + comment;
    return packet + char(1);
}

QByteArray oggVorbis(quint8 channels, quint32 sampleRate, qint32 nominalBitRate,
                     const QList<QByteArray>& comments, quint64 lastGranule, int audioBytes)
{
    // Three pages with sequence numbers 0, 1 and 2. The identification and comment pages sit at
    // granule 0, then audioBytes of filler carry lastGranule, which for Vorbis is the count of
    // samples up to that page.
    return oggPage(vorbisIdentification(channels, sampleRate, nominalBitRate), 0, 0)
        + oggPage(vorbisComments(comments), 0, 1)
        + oggPage(QByteArray(audioBytes, '\x55'), lastGranule, 2);
}

QByteArray asfGuid(const char* text)
{
    // Converts the text form to the on-disk layout: the first three fields little-endian, the last
    // eight bytes as they are.
    const QUuid uuid = QUuid::fromString(QLatin1StringView(text));
    return le32(uuid.data1) + le16(uuid.data2) + le16(uuid.data3)
        + QByteArray(reinterpret_cast<const char*>(uuid.data4), 8);
}

QByteArray asfObject(const QByteArray& guid, const QByteArray& body)
{
    // The object size counts the 16-byte GUID and the 8-byte size field as well as the body, hence
    // 24.
    return guid + le64(quint64(24 + body.size())) + body;
}

QByteArray asfFileProperties(quint32 maxBitRate, quint64 playDuration100ns, quint64 prerollMs,
                             quint32 flags)
{
    // The 16-byte file id is all 0x11 bytes, followed by three zero 64-bit fields, the play
    // duration written twice, the preroll, the flags, 3200 twice and the maximum bit rate.
    const QByteArray body = QByteArray(16, '\x11') + le64(0) + le64(0) + le64(0)
        + le64(playDuration100ns) + le64(playDuration100ns) + le64(prerollMs) + le32(flags)
        + le32(3200) + le32(3200) + le32(maxBitRate);
    return asfObject(asfGuid("{8CABDCA1-A947-11CF-8EE4-00C00C205365}"), body);
}

QByteArray asfStreamProperties(quint16 channels, quint32 sampleRate, quint32 bytesPerSecond)
{
    // Format tag 0x161, channels, rate, bytes per second, block align 4096, 16 bits and no extra
    // bytes; its length is written into the body before it, after the stream type GUID.
    const QByteArray waveFormat = le16(0x161) + le16(channels) + le32(sampleRate)
        + le32(bytesPerSecond) + le16(4096) + le16(16) + le16(0);
    const QByteArray body = asfGuid("{F8699E40-5B4D-11CF-A8FD-00805F5C442B}") + QByteArray(16, '\0')
        + le64(0) + le32(quint32(waveFormat.size())) + le32(0) + le16(1) + le32(0) + waveFormat;
    return asfObject(asfGuid("{B7DC0791-A9B7-11CF-8EE6-00C00C205365}"), body);
}

QByteArray asfUtf16(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += le16(c.unicode());
    // UTF-16LE code units with a two-byte zero terminator, so even an empty string gives 2 bytes.
    return bytes + le16(0);
}

QByteArray asfContentDescription(const QString& title, const QString& author,
                                 const QString& description)
{
    // Five lengths come first and then the five strings in the same order; the third and fifth
    // strings are empty.
    const QByteArray texts[5] = {asfUtf16(title), asfUtf16(author), asfUtf16(QString()),
                                 asfUtf16(description), asfUtf16(QString())};
    QByteArray body;
    for (const QByteArray& text : texts)
        body += le16(quint32(text.size()));
    for (const QByteArray& text : texts)
        body += text;
    return asfObject(asfGuid("{75B22633-668E-11CF-A6D9-00AA0062CE6C}"), body);
}

QByteArray asfExtendedContentDescription(const QList<AsfDescriptor>& descriptors)
{
    QByteArray body = le16(quint32(descriptors.size()));
    for (const AsfDescriptor& d : descriptors) {
        const QByteArray name = asfUtf16(d.name);
        // For each descriptor: the name's byte length, the name, a 16-bit type, then the value's
        // length and bytes exactly as the caller encoded them.
        body += le16(quint32(name.size())) + name + le16(d.type) + le16(quint32(d.value.size())) + d.value;
    }
    return asfObject(asfGuid("{D2D0A440-E307-11D2-97F0-00A0C95EA850}"), body);
}

QByteArray asfHeader(const QList<QByteArray>& objects)
{
    QByteArray all;
    for (const QByteArray& object : objects)
        all += object;
    // The header size is 30 bytes of GUID, size, object count and the two bytes 1 and 2, plus all
    // the objects.
    return asfGuid("{75B22630-668E-11CF-A6D9-00AA0062CE6C}") + le64(quint64(30 + all.size()))
        + le32(quint32(objects.size())) + char(1) + char(2) + all;
}

QString Folder::file(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // An empty path signals failure both when the file cannot be opened and when fewer bytes are
    // written than given.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace infotest
