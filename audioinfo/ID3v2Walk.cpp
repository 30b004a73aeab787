/*
 * Reads the text frames of an ID3v2 tag into plain fields. read() checks the 10-byte header and
 * sizes the tag with tagSize(). It then walks the frame headers from offset 10, keeping each
 * wanted, uncompressed body in encoding 0 or 1 in a hash under its Frame index. Last, it turns the
 * hash into fields, most of them falling back to a second frame when the first is empty. reset()
 * runs first on every read, so nothing from an earlier file survives.
 */
#include "audioinfo/ID3v2Walk.h"

#include "audioinfo/ByteFields.h"
#include "audioinfo/ReadOnlyFile.h"
#include "audioinfo/TagTexts.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace audioinfo {

namespace {

constexpr qint64 kHeaderSize = 10;
constexpr qint64 kFooterSize = 10;
constexpr quint8 kFooterFlag = 0x10;
constexpr quint8 kCompressedFlag = 0x80;  // in the second flag byte of a version 3/4 frame
constexpr qint64 kBodyLimit = 500;

// Each value indexes kIds and kShortIds alike and keys the bodies hash, so the order must match
// both arrays; FrameCount sizes them.
enum Frame { Title, Artist, Album, Track, Year, Genre, Comment, Composer, Encoder, Copyright,
             Language, Link, RecordingTime, OriginalArtist, ContentGroup, OriginalAlbum,
             FrameCount };

// The frames the player keeps, by version 3/4 id and by version 2 id, in the same order.
constexpr std::array<const char*, FrameCount> kIds = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TENC", "TCOP", "TLAN", "WXXX",
    "TDRC", "TOPE", "TIT1", "TOAL"};
constexpr std::array<const char*, FrameCount> kShortIds = {
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN", "TCR", "TLA", "WXX", "TOR",
    "TOA", "TT1", "TOT"};

// Linear search in the table for the version, e.g. "TAL" in a version 2 tag gives 2 (Album); an
// unknown id gives -1 and its frame is skipped.
int frameIndex(const QByteArray& id, quint8 version)
{
    const auto& ids = version == 2 ? kShortIds : kIds;
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

// The text of a frame body: its encoding byte, then the text.
QString bodyText(const QByteArray& body)
{
    const QByteArray text = body.mid(1);
    return u8(body, 0) == 1 ? utf16Text(text) : latin1Text(text);
}

// A comment body: encoding, 3-letter language, a terminated description, then the text.
QString commentText(const QByteArray& body)
{
    const bool wide = u8(body, 0) == 1;
    // The 4 skipped bytes are the encoding byte and the 3-letter language. E.g. a Latin-1 rest
    // "ab\0hi" gives textAt 3 and "hi"; without a terminator the comment is empty.
    const QByteArray rest = body.mid(4);
    qint64 textAt = -1;
    if (wide) {
        // The two-byte terminator of UTF-16 stands on a character boundary.
        for (qint64 i = 0; i + 1 < rest.size() && textAt < 0; i += 2) {
            if (rest.at(i) == 0 && rest.at(i + 1) == 0)
                textAt = i + 2;
        }
    } else {
        const qint64 nul = rest.indexOf('\0');
        textAt = nul < 0 ? -1 : nul + 1;
    }
    if (textAt < 0)
        return {};
    const QByteArray text = rest.mid(textAt);
    return wide ? utf16Text(text) : latin1Text(text);
}

QString firstFilled(const QString& first, const QString& second)
{
    return first.isEmpty() ? second : first;
}

} // namespace

TID3v2::TID3v2()
{
    reset();
}

void TID3v2::reset()
{
    m_exists = false;
    m_version = 0;
    m_size = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_genre.clear();
    m_comment.clear();
    m_track = 0;
}

qint64 TID3v2::tagSize(const QByteArray& header, qint64 fileSize)
{
    if (!hasMarker(header, 0, "ID3") || header.size() < kHeaderSize)
        return 0;
    // E.g. a synchsafe size field of 1000 gives 1010, or 1020 when the footer flag in byte 5 is
    // set.
    qint64 size = qint64(synchsafe32(header, 6)) + kHeaderSize;
    if (u8(header, 5) & kFooterFlag)
        size += kFooterSize;
    return size > fileSize ? 0 : size;
}

bool TID3v2::ReadFromFile(const QString& path)
{
    reset();
    ReadOnlyFile file(path);
    if (!file.isOpen())
        return false;
    read(file);
    return true;
}

void TID3v2::read(ReadOnlyFile& file)
{
    reset();
    const QByteArray header = file.readAt(0, kHeaderSize);
    if (file.bytesRead() < kHeaderSize || !hasMarker(header, 0, "ID3"))
        return;
    m_exists = true;
    m_version = u8(header, 3);
    m_size = tagSize(header, file.size());
    if (m_version < 2 || m_version > 4 || m_size <= 0)
        return;

    const qint64 frameHeaderSize = m_version == 2 ? 6 : 10;
    const int idLength = m_version == 2 ? 3 : 4;
    QHash<int, QByteArray> bodies;
    qint64 position = kHeaderSize;
    while (position < m_size) {
        const QByteArray frameHeader = file.readAt(position, frameHeaderSize);
        if (file.bytesRead() < frameHeaderSize)
            break;
        const QByteArray id = frameHeader.left(idLength);
        // Padding after the last frame does not start with an upper-case letter, so the walk ends
        // there instead of reading sizes out of it.
        if (id.at(0) < 'A' || id.at(0) > 'Z')
            break;
        qint64 bodySize = m_version == 2 ? be24(frameHeader, 3) : be32(frameHeader, 4);
        // Version 4 frame sizes are synchsafe like the tag's own; some writers put plain sizes
        // there, which can be told apart only when a byte has its top bit set.
        if (m_version == 4 && (be32(frameHeader, 4) & 0x80808080u) == 0)
            bodySize = synchsafe32(frameHeader, 4);
        const bool compressed = m_version >= 3 && (u8(frameHeader, 9) & kCompressedFlag);
        const int index = frameIndex(id, m_version);
        if (index >= 0 && !compressed) {
            // At most 500 bytes are read whatever the size says; resizing to bytesRead() drops the
            // zero fill of a body cut short by the end of the file.
            QByteArray body = file.readAt(position + frameHeaderSize, std::min(bodySize, kBodyLimit));
            body.resize(file.bytesRead());
            // Only encodings 0 and 1 are kept; a later frame with the same index replaces the
            // earlier one.
            if (u8(body, 0) <= 1)
                bodies.insert(index, body);
        }
        // The loop test against m_size ends the walk when a size jumps past the tag.
        position += frameHeaderSize + bodySize;
    }

    const auto text = [&](Frame frame) { return bodyText(bodies.value(frame)); };
    m_title = firstFilled(text(Title), text(ContentGroup));
    m_artist = firstFilled(text(Artist), text(OriginalArtist));
    m_album = firstFilled(text(Album), text(OriginalAlbum));
    m_track = numberBeforeSlash(text(Track));
    // The fallback keeps the first four characters, e.g. "2004-06-01" gives "2004".
    m_year = firstFilled(text(Year), text(RecordingTime).left(4));
    const QString genre = text(Genre);
    // Keeps what follows the last ')': "(17)Rock" gives "Rock" and "(17)" gives empty. Text
    // without ')' is kept whole, since lastIndexOf gives -1.
    m_genre = genre.mid(genre.lastIndexOf(u')') + 1);
    m_comment = commentText(bodies.value(Comment));
}

} // namespace audioinfo
