#include "tags/ID3v2.h"

#include "tags/ID3v2Body.h"
#include "tags/ID3v2Frames.h"
#include "tags/TagFileAccess.h"
#include "tags/TagText.h"

#include <QFile>
#include <QtEndian>

using namespace tags::id3v2;

namespace {

bool isFrameIdStart(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Part `part` of a TRCK value split at its slash ("5/12": 5, then 12); 0 when that is not a
// number a byte holds.
quint8 parseTrackPart(const QString& value, int part)
{
    bool ok = false;
    const int number = tags::trimmedBoth(value.section(u'/', part, part)).toInt(&ok);
    return ok && number >= 0 && number <= 255 ? quint8(number) : 0;
}

// "(17)Rock" is Rock and "(17)" alone is no genre: the text after the last closing parenthesis.
QString parseGenre(const QString& value)
{
    const qsizetype close = value.lastIndexOf(u')');
    return close < 0 ? value : value.mid(close + 1);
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
    m_flags = 0;
    m_size = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_trackTotal = 0;
    m_year.clear();
    m_genre.clear();
    m_comment.clear();
}

bool TID3v2::LoadFromFile(const QString& path)
{
    reset();
    QByteArray head;
    qint64 fileSize = 0;
    if (!tags::readHead(path, HeaderSize, head, fileSize))
        return false;
    const Header header = parseHeader(head, fileSize);
    if (!header.present)
        return true;
    m_exists = true;
    m_version = header.version;
    m_flags = header.flags;
    m_size = int(header.tagSize);
    if (m_version == 3 && m_size > 0)
        readFrames(path);
    return true;
}

void TID3v2::readFrames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray title, artist, album, track, year, genre, comment;
    struct Wanted {
        const char* id;
        QByteArray* body;
    };
    const Wanted wanted[] = {{"TIT2", &title}, {"TPE1", &artist}, {"TALB", &album},
                             {"TRCK", &track}, {"TYER", &year},   {"TCON", &genre},
                             {"COMM", &comment}};

    // The frames as the tag stores them, or with its unsynchronisation undone; an extended
    // header before them is passed over. A frame of absurd size only moves the walk past the
    // end of the tag, which ends it; nothing larger than the value limit is ever read.
    ID3v2Body body(file, HeaderSize, m_size, m_flags & FlagUnsynchronised);
    if (m_flags & FlagExtendedHeader) {
        const QByteArray extendedSize = body.read(4);
        if (extendedSize.size() != 4 || !body.skip(qFromBigEndian<quint32>(extendedSize.constData())))
            return;
    }
    while (!body.atEnd()) {
        const QByteArray frameHeader = body.read(FrameHeaderSize);
        if (frameHeader.size() != FrameHeaderSize || !isFrameIdStart(frameHeader.at(0)))
            break;
        const qint64 bodySize = qFromBigEndian<quint32>(frameHeader.constData() + 4);
        const qint64 wantedBytes = qMin<qint64>(bodySize, FrameValueLimit);
        const QByteArray value = body.read(wantedBytes);
        if (value.size() != wantedBytes)
            break;
        for (const Wanted& w : wanted)
            if (frameHeader.startsWith(w.id))
                *w.body = value;
        if (!body.skip(bodySize - wantedBytes))
            break;
    }

    m_title = readTextValue(title);
    m_artist = readTextValue(artist);
    m_album = readTextValue(album);
    const QString trackValue = readTextValue(track);
    m_track = parseTrackPart(trackValue, 0);
    m_trackTotal = parseTrackPart(trackValue, 1);
    m_year = readTextValue(year);
    m_genre = parseGenre(readTextValue(genre));
    m_comment = readCommentValue(comment);
}

QByteArray TID3v2::tagBytes() const
{
    QByteArray frames;
    const auto addText = [&](const char* id, const QString& value) {
        if (!value.isEmpty())
            frames += makeTextFrame(id, value);
    };
    addText("TIT2", m_title);
    addText("TPE1", m_artist);
    addText("TALB", m_album);
    if (m_track != 0)
        addText("TRCK", m_trackTotal != 0 ? QStringLiteral("%1/%2").arg(m_track).arg(m_trackTotal)
                                          : QString::number(m_track));
    addText("TYER", m_year);
    addText("TCON", m_genre);
    if (!m_comment.isEmpty())
        frames += makeCommentFrame(m_comment);
    if (quint64(frames.size()) > MaxTagBodySize)
        return {};
    return makeHeader(quint32(frames.size())) + frames;
}

bool TID3v2::SaveToFile(const QString& path) const
{
    const QByteArray tag = tagBytes();
    return !tag.isEmpty() && rebuild(path, &tag);
}

bool TID3v2::RemoveFromFile(const QString& path) const
{
    return rebuild(path, nullptr);
}

bool TID3v2::rebuild(const QString& path, const QByteArray* newTag)
{
    QByteArray head;
    qint64 fileSize = 0;
    if (!tags::clearReadOnly(path) || !tags::readHead(path, HeaderSize, head, fileSize))
        return false;
    const Header header = parseHeader(head, fileSize);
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
