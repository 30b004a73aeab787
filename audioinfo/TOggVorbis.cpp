/*
 * Reads the identification and comment headers of an Ogg Vorbis file and derives its duration and
 * average bit rate. An ID3v2 tag at the start is skipped by its size. The first page's segment
 * count locates the identification packet, and the comment page is taken to follow it 30 bytes
 * later. The last page's granule position gives the sample count. Comment values are kept by
 * upper-cased key and mapped onto the song fields at the end.
 */
#include "audioinfo/TOggVorbis.h"

#include "audioinfo/ByteFields.h"
#include "audioinfo/ID3v2Info.h"
#include "audioinfo/ReadOnlyFile.h"
#include "audioinfo/TagTexts.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kPageHeaderSize = 27;      // before the segment table
// 27 header bytes plus at most 255 segment table entries, so the segment count in byte 26 and the
// whole table lie inside one read.
constexpr qint64 kPageHeaderRead = 282;     // page header and the longest segment table
constexpr qint64 kIdentificationSize = 30;
constexpr qint64 kCommentMarkerSize = 7;
constexpr qint64 kTextLimit = 250;          // bytes kept of a vendor text or a comment
constexpr int kLastPageTries = 50;
constexpr qint64 kLastPageStep = 241;
constexpr qint64 kLastPageWindow = 251;
constexpr double kMinDuration = 0.1;

const QStringList& commentKeys()
{
    static const QStringList keys = {
        QStringLiteral("TITLE"), QStringLiteral("ARTIST"), QStringLiteral("ALBUM"),
        QStringLiteral("TRACKNUMBER"), QStringLiteral("DATE"), QStringLiteral("GENRE"),
        QStringLiteral("COMMENT"), QStringLiteral("PERFORMER"), QStringLiteral("DESCRIPTION")};
    return keys;
}

// Granule position (low 32 bits) of the last page, found by looking backwards from the end.
quint32 lastGranule(audioinfo::ReadOnlyFile& file)
{
    for (int k = 1; k <= kLastPageTries; ++k) {
        // With k = 1 the window is the last 251 bytes. Each step moves back 241 bytes, so windows
        // overlap by 10 and a marker straddling two steps is still seen; offsets before the file
        // start come back zero-filled.
        const qint64 offset = file.size() - (k * kLastPageStep + 10);
        const QByteArray window = file.readAt(offset, kLastPageWindow);
        // The last page that starts within the first kLastPageStep + 1 bytes of the window.
        const qsizetype at = QByteArrayView(window).lastIndexOf(QByteArrayView("OggS"), kLastPageStep);
        if (at >= 0)
            return audioinfo::le32(window, at + 6);
    }
    return 0;
}

} // namespace

TOggVorbis::TOggVorbis()
{
    reset();
}

void TOggVorbis::reset()
{
    m_valid = false;
    m_fileSize = 0;
    m_startOffset = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_nominalBitRate = 0;
    m_bitRate = 0;
    m_samples = 0;
    m_duration = 0;
    m_vendor.clear();
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_date.clear();
    m_genre.clear();
    m_track = 0;
    m_comment.clear();
}

bool TOggVorbis::ReadFromFile(const QString& path)
{
    reset();
    audioinfo::ReadOnlyFile file(path);
    if (!file.isOpen())
        return false;
    m_fileSize = file.size();
    m_startOffset = audioinfo::TID3v2::tagSize(file.readAt(0, 10), m_fileSize);

    const QByteArray firstPage = file.readAt(m_startOffset, kPageHeaderRead);
    if (!audioinfo::hasMarker(firstPage, 0, "OggS"))
        return false;
    // The packet starts after the header and the segment table, e.g. 28 bytes into the page with
    // one segment.
    const qint64 identificationAt = m_startOffset + kPageHeaderSize + audioinfo::u8(firstPage, 26);
    const QByteArray identification = file.readAt(identificationAt, kIdentificationSize);
    if (!audioinfo::hasMarker(identification, 0, "\x01vorbis"))
        return false;
    m_channels = audioinfo::u8(identification, 11);
    m_sampleRate = audioinfo::le32(identification, 12);
    // Read as signed, then rounded from bit/s to kbit/s.
    m_nominalBitRate = int(std::lround(qint32(audioinfo::le32(identification, 20)) / 1000.0));

    // The comment header starts the next page.
    const qint64 secondPageAt = identificationAt + kIdentificationSize;
    const QByteArray secondPage = file.readAt(secondPageAt, kPageHeaderRead);
    qint64 position = secondPageAt + kPageHeaderSize + audioinfo::u8(secondPage, 26);
    QHash<QString, QString> values;
    if (audioinfo::hasMarker(file.readAt(position, kCommentMarkerSize), 0, "\x03vorbis")) {
        position += kCommentMarkerSize;
        const qint64 vendorLength = audioinfo::le32(file.readAt(position, 4), 0);
        m_vendor = audioinfo::utf8Text(file.readAt(position + 4, std::min(vendorLength, kTextLimit)));
        // Advancing by the full length, not the clipped one, keeps the next field in step when the
        // vendor text exceeds 250 bytes.
        position += 4 + vendorLength;
        const quint32 count = audioinfo::le32(file.readAt(position, 4), 0);
        position += 4;
        // The file-size test ends the loop even when count is huge.
        for (quint32 i = 0; i < count && position + 4 <= m_fileSize; ++i) {
            const qint64 length = audioinfo::le32(file.readAt(position, 4), 0);
            QByteArray text = file.readAt(position + 4, std::min(length, kTextLimit));
            text.resize(file.bytesRead());
            position += 4 + length;
            const qsizetype equals = text.indexOf('=');
            // Fields without '=' or with an empty key are skipped; a repeated key replaces the
            // earlier value.
            if (equals <= 0)
                continue;
            const QString key = QString::fromLatin1(text.left(equals)).toUpper();
            if (commentKeys().contains(key))
                values.insert(key, audioinfo::utf8Text(text.mid(equals + 1)));
        }
    }

    m_samples = lastGranule(file);
    const qint64 streamBytes = m_fileSize - m_startOffset;
    if (m_samples > 0 && m_sampleRate > 0)
        m_duration = double(m_samples) / m_sampleRate;
    else if (m_nominalBitRate != 0 && m_channels != 0)
        m_duration = double(streamBytes) / m_nominalBitRate / m_channels / 125 * 2;
    if (m_duration > 0)
        m_bitRate = int(std::lround(streamBytes / m_duration / 125));

    const auto value = [&](const char* key) { return values.value(QString::fromLatin1(key)); };
    m_title = value("TITLE");
    m_artist = value("ARTIST").isEmpty() ? value("PERFORMER") : value("ARTIST");
    m_album = value("ALBUM");
    m_date = value("DATE");
    m_genre = value("GENRE");
    m_track = audioinfo::numberBeforeSlash(value("TRACKNUMBER"));
    m_comment = value("COMMENT").isEmpty() ? value("DESCRIPTION") : value("COMMENT");

    // Only mono or stereo passes, and the duration must exceed 0.1 s strictly.
    m_valid = (m_channels == 1 || m_channels == 2) && m_sampleRate != 0 && m_duration > kMinDuration
        && m_bitRate != 0;
    return m_valid;
}
