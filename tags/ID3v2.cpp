/*
 * Reads and writes the ID3v2 tag at a file's start, building on the frame walk, field and layout
 * helpers. LoadFromFile gets the header and every whole frame through readTag and takes the seven
 * field values from shownFields. It also keeps that header and those frames, so tagBytes can
 * rebuild over them later. tagBytesOver builds every tag: unchanged fields keep their frames,
 * changed ones get new frames, then come the extra frames and all other existing frames.
 * SaveToFile re-reads the file's current tag before building, and it and RemoveFromFile hand the
 * result to tags::replaceFileHead along with the old tag's size.
 */
#include "tags/ID3v2.h"

#include "tags/ID3v2FrameLayout.h"
#include "tags/ID3v2Fields.h"
#include "tags/TagFileAccess.h"
#include "tags/TagText.h"

#include <QFile>

using namespace tags::id3v2;

namespace {

// Bytes of a frame's data the fields are read from.
constexpr qsizetype kValueLimit = FrameValueLimit;

// Part `part` of a TRCK value split at its slash ("5/12": 5, then 12); 0 when that is not a
// number a byte holds.
quint8 parseTrackPart(const QString& value, int part)
{
    bool ok = false;
    // Part 0 is the text before the first slash and part 1 the text after it: "5/12" gives 5 and
    // 12, "5" gives 0 for part 1 because its text is empty, and " 300" gives 0 because 300 does
    // not fit a byte.
    const int number = tags::trimmedBoth(value.section(u'/', part, part)).toInt(&ok);
    return ok && number >= 0 && number <= 255 ? quint8(number) : 0;
}

// "(17)Rock" is Rock and "(17)" alone is no genre: the text after the last closing parenthesis.
QString parseGenre(const QString& value)
{
    // A value without ')' is returned whole, so a plain "Rock" stays "Rock".
    const qsizetype close = value.lastIndexOf(u')');
    return close < 0 ? value : value.mid(close + 1);
}

// The tag at the start of `path`, every frame whole. False when the file cannot be read.
bool readTag(const QString& path, Header& header, FrameWalk& frames)
{
    // Cleared so a failed read or a file without a tag hands back no values left from a previous
    // call.
    header = {};
    frames = {};
    QByteArray head;
    qint64 fileSize = 0;
    if (!tags::readHead(path, HeaderSize, head, fileSize))
        return false;
    header = parseHeader(head, fileSize);
    // A file without a tag, or with an empty one, is readable: true, with no frames.
    if (!header.present || header.tagSize <= 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Frames are read whole because every frame that is kept gets written back as it is.
    frames = walkFrames(file, header, {}, WholeBodies);
    return true;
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
    m_track = 0;
    m_trackTotal = 0;
    m_year.clear();
    m_genre.clear();
    m_comment.clear();
    m_extraFrames.clear();
    m_header = {};
    m_frames = {};
}

bool TID3v2::LoadFromFile(const QString& path)
{
    // Cleared first so a failure or a file without a tag leaves exists() false and every field
    // empty.
    reset();
    Header header;
    FrameWalk frames;
    if (!readTag(path, header, frames))
        return false;
    if (!header.present)
        return true;
    m_exists = true;
    m_version = header.version;
    m_size = int(header.tagSize);
    const ShownFields shown = shownFields(frames, header, kValueLimit);
    m_title = shown.values[FieldTitle];
    m_artist = shown.values[FieldArtist];
    m_album = shown.values[FieldAlbum];
    m_track = parseTrackPart(shown.values[FieldTrack], 0);
    m_trackTotal = parseTrackPart(shown.values[FieldTrack], 1);
    m_year = shown.values[FieldYear];
    // The genre is kept without any "(n)" prefix the frame has.
    m_genre = parseGenre(shown.values[FieldGenre]);
    m_comment = shown.values[FieldComment];
    // Kept for tagBytes, which rebuilds over the tag as it was loaded.
    m_header = header;
    m_frames = std::move(frames);
    return true;
}

QByteArray TID3v2::tagBytes() const
{
    return tagBytesOver(m_frames, m_header);
}

QByteArray TID3v2::tagBytesOver(const FrameWalk& existing, const Header& header) const
{
    // A track of 0 gives no TRCK text, which drops the total too; 5 with 12 gives "5/12", and 5
    // with 0 gives "5".
    const QString trackText = m_track == 0 ? QString()
        : m_trackTotal != 0                ? QStringLiteral("%1/%2").arg(m_track).arg(m_trackTotal)
                                           : QString::number(m_track);
    // The order must follow the Field enum, because the array is indexed by field.
    const std::array<QString, FieldCount> values = {m_title, m_artist, m_album, trackText, m_year, m_genre, m_comment};
    const ShownFields shown = shownFields(existing, header, kValueLimit);
    // Compares through the same parsing LoadFromFile used, so a TCON of "(17)Rock" with genre
    // "Rock", or a TRCK of "05/12" with 5 and 12, counts as unchanged and its frames are copied
    // unmodified.
    const auto unchanged = [&](Field field) {
        switch (field) {
        case FieldTrack:
            return parseTrackPart(shown.values[field], 0) == m_track
                && parseTrackPart(shown.values[field], 1) == m_trackTotal;
        case FieldGenre:
            return parseGenre(shown.values[field]) == m_genre;
        default:
            return shown.values[field] == values[field];
        }
    };

    // Marks the existing frames already copied or replaced, so that the final loop writes only the
    // rest.
    std::vector<bool> written(existing.frames.size(), false);
    QByteArray frames;
    for (int f = 0; f < FieldCount; ++f) {
        const Field field = Field(f);
        const std::vector<size_t>& holders = shown.frames[field];
        // Holders of an unchanged field are all copied; otherwise a non-empty value gets one new
        // frame. In both cases the old holders are then marked written, so clearing a field
        // removes its frames.
        if (!holders.empty() && unchanged(field)) {
            for (size_t i : holders)
                frames += frameAsVersion23(existing.frames[i], header);
        } else if (!values[field].isEmpty()) {
            frames += field == FieldComment ? makeCommentFrame(m_comment) : makeTextFrame(fieldFrameId(field), values[field]);
        }
        for (size_t i : holders)
            written[i] = true;
    }
    // The extra frames go after the field frames and before the remaining existing frames.
    frames += m_extraFrames;
    // Each frame that holds no field is copied in its original order.
    for (size_t i = 0; i < existing.frames.size(); ++i)
        if (!written[i])
            frames += frameAsVersion23(existing.frames[i], header);

    // An empty result makes SaveToFile return false without touching the file.
    if (quint64(frames.size()) > MaxTagBodySize)
        return {};
    // The header's size is just the frames, so the tag ends with no padding.
    return makeHeader(quint32(frames.size())) + frames;
}

bool TID3v2::SaveToFile(const QString& path) const
{
    // The frames to keep are those of the tag the file has now, whatever was loaded before.
    Header header;
    FrameWalk existing;
    // The file is made writable before reading, so a read-only file fails here rather than after
    // the tag is built.
    if (!tags::clearReadOnly(path) || !readTag(path, header, existing))
        return false;
    // A tag whose frames cannot be reached would lose all of them: it is left as it is.
    if (existing.stop == FrameWalk::Stop::ExtendedHeader)
        return false;
    const QByteArray tag = tagBytesOver(existing, header);
    // A tag size of 0 puts the new tag in front of the audio; otherwise it takes the old tag's
    // place.
    return !tag.isEmpty() && tags::replaceFileHead(path, header.present ? header.tagSize : 0, tag);
}

bool TID3v2::RemoveFromFile(const QString& path) const
{
    // A null tag means the old tag is replaced by nothing.
    return rebuild(path, nullptr);
}

bool TID3v2::rebuild(const QString& path, const QByteArray* newTag)
{
    QByteArray head;
    qint64 fileSize = 0;
    if (!tags::clearReadOnly(path) || !tags::readHead(path, HeaderSize, head, fileSize))
        return false;
    const Header header = parseHeader(head, fileSize);
    // Removing from a file that has no tag reports false.
    if (!newTag && !header.present)
        return false;
    return tags::replaceFileHead(path, header.present ? header.tagSize : 0,
                                 newTag ? *newTag : QByteArray());
}

void TID3v2::setTitle(const QString& value) { m_title = tags::trimmedRight(value); }
void TID3v2::setArtist(const QString& value) { m_artist = tags::trimmedRight(value); }
void TID3v2::setAlbum(const QString& value) { m_album = tags::trimmedRight(value); }
void TID3v2::setYear(const QString& value) { m_year = tags::trimmedRight(value); }
void TID3v2::setGenre(const QString& value) { m_genre = tags::trimmedRight(value); }
void TID3v2::setComment(const QString& value) { m_comment = tags::trimmedRight(value); }
