#include "audioinfo/ID3v2Info.h"

#include "audioinfo/ReadOnlyFile.h"
#include "audioinfo/TagTexts.h"
#include "tags/ID3v2FrameLayout.h"
#include "tags/ID3v2FrameWalk.h"
#include "tags/ID3v2Frames.h"
#include "tags/TagText.h"

#include <algorithm>
#include <array>

namespace audioinfo {

namespace {

using namespace tags::id3v2;

constexpr qsizetype kBodyLimit = 500;
// Stored bytes read of a frame: enough for kBodyLimit bytes of data after the most a version
// 2.4 frame's unsynchronisation and added bytes can take away.
constexpr qint64 kStoredLimit = 2 * kBodyLimit + 16;

enum Frame { Title, Artist, Album, Track, Year, Genre, Comment, Composer, Encoder, Copyright,
             Language, Link, RecordingTime, OriginalArtist, ContentGroup, OriginalAlbum,
             FrameCount };

// The frames the player keeps, by their version 2.3 ids (a version 2.2 tag's frames carry theirs).
constexpr std::array<const char*, FrameCount> kIds = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TENC", "TCOP", "TLAN", "WXXX",
    "TDRC", "TOPE", "TIT1", "TOAL"};
// Version 2.2 has no recording time; its original release year (TOR) stands in that place.
constexpr char kVersion22RecordingTime[] = "TORY";

int frameIndex(const QByteArray& id23, quint8 version)
{
    if (version == 2 && id23 == kVersion22RecordingTime)
        return RecordingTime;
    if (version == 2 && id23 == kIds[RecordingTime])
        return -1;
    const auto it = std::find(kIds.begin(), kIds.end(), id23);
    return it == kIds.end() ? -1 : int(it - kIds.begin());
}

// Encoding 0 is ISO-8859-1, what every other value falls back to.
constexpr int kUtf16 = 1;
constexpr int kUtf16BigEndian = 2;
constexpr int kUtf8 = 3;

// `bytes` in ID3v2 text encoding `encoding`, up to its terminator.
QString encodedText(const QByteArray& bytes, int encoding)
{
    switch (encoding) {
    case kUtf16:
        return utf16Text(bytes);
    case kUtf16BigEndian: {
        // Without a byte-order mark of its own the text is big-endian.
        const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        return utf16Text(marked ? bytes : QByteArray("\xFE\xFF", 2) + bytes);
    }
    case kUtf8: {
        const qsizetype nul = bytes.indexOf('\0');
        return utf8Text(nul < 0 ? bytes : bytes.left(nul));
    }
    default:
        return latin1Text(bytes);
    }
}

// The text of a frame's data: its encoding byte, then the text.
QString bodyText(const QByteArray& data)
{
    return data.isEmpty() ? QString() : encodedText(data.mid(1), quint8(data.at(0)));
}

// A comment's data: encoding, 3-letter language, a terminated description, then the text.
QString commentText(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    const int encoding = quint8(data.at(0));
    const bool wide = encoding == kUtf16 || encoding == kUtf16BigEndian;
    const QByteArray rest = data.mid(4);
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
    QByteArray text = rest.mid(textAt);
    // UTF-16 big-endian carries no mark of its own after the description's.
    if (encoding == kUtf16BigEndian && !text.startsWith("\xFE\xFF") && !text.startsWith("\xFF\xFE"))
        text.prepend("\xFE\xFF", 2);
    return encodedText(text, encoding == kUtf16BigEndian ? kUtf16 : encoding);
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
    return parseHeader(header, fileSize).tagSize;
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
    const QByteArray head = file.readAt(0, HeaderSize);
    if (file.bytesRead() < HeaderSize)
        return;
    const Header header = parseHeader(head, file.size());
    if (!header.present)
        return;
    m_exists = true;
    m_version = header.version;
    m_size = header.tagSize;
    if (m_version < 2 || m_version > 4 || m_size <= 0)
        return;

    const quint8 version = m_version;
    const FrameWalk walk = walkFrames(
        file.device(), header, [version](const QByteArray& id) { return frameIndex(id, version) >= 0; },
        kStoredLimit);
    std::array<QByteArray, FrameCount> bodies;
    for (const StoredFrame& frame : walk.frames) {
        const int index = frameIndex(frame.id23, version);
        if (index < 0)
            continue;
        const std::optional<QByteArray> data = frameData(frame, header);
        if (data && !data->isEmpty() && quint8(data->at(0)) <= kUtf8)
            bodies[index] = data->left(kBodyLimit);
    }

    const auto text = [&](Frame frame) { return bodyText(bodies[frame]); };
    m_title = firstFilled(text(Title), text(ContentGroup));
    m_artist = firstFilled(text(Artist), text(OriginalArtist));
    m_album = firstFilled(text(Album), text(OriginalAlbum));
    m_track = numberBeforeSlash(text(Track));
    m_year = firstFilled(text(Year), text(RecordingTime).left(4));
    const QString genre = text(Genre);
    m_genre = genre.mid(genre.lastIndexOf(u')') + 1);
    m_comment = commentText(bodies[Comment]);
}

} // namespace audioinfo
