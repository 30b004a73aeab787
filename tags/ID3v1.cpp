/*
 * Reads, builds and writes the fixed 128-byte ID3v1 block at a file's end. LoadFromFile fetches
 * the last TagSize bytes through tags::readTail and hands them to loadFromTail, which decodes each
 * field from a fixed offset. tagBytes encodes the members back into that same layout, and
 * SaveToFile writes the result either over the existing block or after the audio. RemoveFromFile
 * shortens the file by TagSize, but only when its tail starts with "TAG".
 */
#include "tags/ID3v1.h"

#include "tags/TagFileAccess.h"
#include "tags/TagText.h"

#include <QFile>

namespace {

// Offsets inside the block: "TAG" at 0, then title, artist and album of 30 bytes each, year of 4,
// comment from 97 to 126, genre at 127; the track marker and track at 125 and 126 are the
// comment's last two bytes, hence the 28-byte short comment.
constexpr int kTitleAt = 3;
constexpr int kArtistAt = 33;
constexpr int kAlbumAt = 63;
constexpr int kYearAt = 93;
constexpr int kCommentAt = 97;
constexpr int kTrackMarkerAt = 125;
constexpr int kTrackAt = 126;
constexpr int kGenreAt = 127;
constexpr int kShortCommentWidth = 28;

bool hasTagMark(const QByteArray& tail)
{
    return tail.startsWith("TAG");
}

// What a field can hold: single-byte characters, no trailing blanks, at most `width` of them.
QString fieldValue(const QString& value, int width)
{
    // Going through the lossy Latin-1 bytes first makes the member hold exactly the characters
    // writeField will store.
    const QString singleByte = QString::fromLatin1(tags::toLatin1Lossy(value));
    return tags::trimmedRight(singleByte.left(width));
}

QString readField(const QByteArray& tag, int offset, int width)
{
    // Takes all `width` bytes, padding included, and leaves removing the trailing padding to
    // trimmedRight.
    return tags::trimmedRight(QString::fromLatin1(tag.constData() + offset, width));
}

void writeField(QByteArray& tag, int offset, int width, const QString& value)
{
    // Only bytes.size() bytes are replaced, so a short value keeps the NUL padding of the
    // zero-filled tag after it; a longer one is cut at `width` bytes.
    const QByteArray bytes = tags::toLatin1Lossy(value).left(width);
    tag.replace(offset, bytes.size(), bytes);
}

quint8 byteAt(const QByteArray& tag, int offset)
{
    return quint8(tag.at(offset));
}

} // namespace

TID3v1::TID3v1()
{
    reset();
}

void TID3v1::reset()
{
    m_exists = false;
    m_version = 1;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_comment.clear();
    m_track = 0;
    m_genre = ID3NoGenre;
}

bool TID3v1::LoadFromFile(const QString& path)
{
    // Cleared first so a failed read leaves exists() false and every field empty.
    reset();
    QByteArray tag;
    qint64 fileSize = 0;
    if (!tags::readTail(path, TagSize, tag, fileSize))
        return false;
    loadFromTail(tag);
    return true;
}

void TID3v1::loadFromTail(const QByteArray& tag)
{
    // Cleared again because a reader can call this directly with its own tail.
    reset();
    if (tag.size() != TagSize || !hasTagMark(tag))
        return;

    m_exists = true;
    const quint8 marker = byteAt(tag, kTrackMarkerAt);
    const quint8 track = byteAt(tag, kTrackAt);
    // ID3v1.1 needs a zero marker before a non-zero track, or a blank before a non-blank byte;
    // marker 0 and track 7 give version 2 and track 7, while marker 0 and track 0 give version 1
    // with a 30-byte comment.
    const bool hasTrack = (marker == 0 && track != 0) || (marker == ' ' && track != ' ');
    m_version = hasTrack ? 2 : 1;
    m_title = readField(tag, kTitleAt, TitleWidth);
    m_artist = readField(tag, kArtistAt, ArtistWidth);
    m_album = readField(tag, kAlbumAt, AlbumWidth);
    m_year = readField(tag, kYearAt, YearWidth);
    // With a track, the comment stops before the marker, so the track byte never reads as a
    // comment character.
    m_comment = readField(tag, kCommentAt, hasTrack ? kShortCommentWidth : CommentWidth);
    if (hasTrack)
        m_track = track;
    m_genre = byteAt(tag, kGenreAt);
}

QByteArray TID3v1::tagBytes() const
{
    // The zero fill supplies the padding of every short field and the zero track marker.
    QByteArray tag(TagSize, '\0');
    tag.replace(0, 3, "TAG");
    writeField(tag, kTitleAt, TitleWidth, m_title);
    writeField(tag, kArtistAt, ArtistWidth, m_artist);
    writeField(tag, kAlbumAt, AlbumWidth, m_album);
    writeField(tag, kYearAt, YearWidth, m_year);
    writeField(tag, kCommentAt, CommentWidth, m_comment);
    // A track of 0 leaves bytes 125 and 126 to the comment; a non-zero track overwrites them, so a
    // 30-character comment saved with track 7 keeps only its first 28 characters.
    if (m_track > 0) {
        tag[kTrackMarkerAt] = '\0';
        tag[kTrackAt] = char(m_track);
    }
    tag[kGenreAt] = char(m_genre);
    return tag;
}

bool TID3v1::RemoveFromFile(const QString& path) const
{
    QByteArray tail;
    qint64 fileSize = 0;
    if (!tags::readTail(path, TagSize, tail, fileSize))
        return false;
    if (!hasTagMark(tail))
        return true;
    // Cuts exactly the 128 tag bytes off the end.
    return tags::clearReadOnly(path) && QFile::resize(path, fileSize - TagSize);
}

bool TID3v1::SaveToFile(const QString& path) const
{
    const QByteArray tag = tagBytes();
    QByteArray tail;
    qint64 fileSize = 0;
    if (!tags::readTail(path, TagSize, tail, fileSize) || !tags::clearReadOnly(path))
        return false;

    // An existing tag is overwritten where it stands rather than cut off and appended again, so a
    // failed write never leaves the file without its tag.
    const qint64 tagAt = hasTagMark(tail) ? fileSize - TagSize : fileSize;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The seek, the full 128-byte write and the flush must all succeed.
    if (file.seek(tagAt) && file.write(tag) == TagSize && file.flush())
        return true;
    file.close();
    // Only an append is undone by cutting back to the old size; a failed overwrite of an existing
    // tag is left as it is.
    if (tagAt == fileSize)
        QFile::resize(path, fileSize);  // drop a partly appended tag
    return false;
}

void TID3v1::setTitle(const QString& value) { m_title = fieldValue(value, TitleWidth); }
void TID3v1::setArtist(const QString& value) { m_artist = fieldValue(value, ArtistWidth); }
void TID3v1::setAlbum(const QString& value) { m_album = fieldValue(value, AlbumWidth); }
void TID3v1::setYear(const QString& value) { m_year = fieldValue(value, YearWidth); }
void TID3v1::setComment(const QString& value) { m_comment = fieldValue(value, CommentWidth); }
