/*
 * Checks, embeds and saves the front cover of a looked-up release. attachFrontCover fetches the
 * image bytes when the answer names a release with a cover, and checkedCover decodes them before
 * they are kept. The resulting CoverPicture then feeds the ID3 frame, the base64 FLAC picture
 * block for Vorbis comments, and cover.jpg. Each step returns early, leaving no picture or writing
 * no file, whenever its input is missing or does not decode.
 */
#include "ripper/CoverArt.h"

#include "cdaudio/CoverArtClient.h"
#include "ripper/DiscLookup.h"
#include "ripper/RipperSettings.h"
#include "tags/ID3v2Frames.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace ripper {

namespace {

// Picture type 3, the front cover in both ID3v2 APIC frames and FLAC picture blocks.
constexpr quint8 frontCoverType = 3;

void appendBigEndian(QByteArray& out, quint32 value)
{
    // Writes the four bytes of the value, the most significant byte first.
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

} // namespace

std::optional<CoverPicture> checkedCover(const QByteArray& bytes)
{
    QByteArray format;
    // Only these two prefixes are accepted, and the format they select makes the reader decode as
    // that format rather than guess.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        format = "png";
    else
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size is asked for before read(), so an image larger than maxCoverSide is refused without
    // being decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > maxCoverSide
        || size.height() > maxCoverSide)
        return std::nullopt;
    const QImage image = reader.read();
    // Data whose header looked right can still fail to decode; such a cover is dropped.
    if (image.isNull())
        return std::nullopt;
    CoverPicture cover;
    cover.bytes = bytes;
    cover.mimeType = "image/" + format;
    cover.width = image.width();
    cover.height = image.height();
    cover.depth = image.depth();
    return cover;
}

void attachFrontCover(DiscAnswer& answer, const RipperSettings& settings, std::function<void()> idle)
{
    // A fetch is only made for a found answer with a release id whose release is known to have a
    // front cover.
    if (answer.outcome != DiscAnswer::Outcome::Found || answer.albumId.isEmpty() || !answer.hasFrontCover)
        return;
    const CoverArtFetch fetch = fetchFrontCover(settings.coverArtServer.trimmed().toStdString(),
                                                answer.albumId.toStdString(), std::move(idle));
    // Any fetch failure, like a check failure below, leaves answer.cover as it was.
    if (fetch.result.outcome != CDDBOutcome::Answered)
        return;
    if (std::optional<CoverPicture> cover = checkedCover(QByteArray::fromStdString(fetch.bytes)))
        answer.cover = std::move(*cover);
}

QByteArray id3PictureFrame(const CoverPicture& cover)
{
    return cover.isNull() ? QByteArray() : tags::id3v2::makePictureFrame(cover.mimeType, frontCoverType, cover.bytes);
}

QString vorbisPictureBlock(const CoverPicture& cover)
{
    if (cover.isNull())
        return {};
    QByteArray block;
    // FLAC picture block layout, every number a big-endian 32-bit value: the type, the MIME length
    // and MIME text, the description length, width, height, depth, the colour count, and then the
    // data length and the data.
    appendBigEndian(block, frontCoverType);
    appendBigEndian(block, quint32(cover.mimeType.size()));
    block += cover.mimeType;
    appendBigEndian(block, 0);  // no description
    appendBigEndian(block, quint32(cover.width));
    appendBigEndian(block, quint32(cover.height));
    appendBigEndian(block, quint32(cover.depth));
    appendBigEndian(block, 0);  // not an indexed-colour picture
    appendBigEndian(block, quint32(cover.bytes.size()));
    block += cover.bytes;
    return QString::fromLatin1(block.toBase64());
}

bool writeCoverFile(const QString& folder, const CoverPicture& cover)
{
    if (cover.isNull())
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("cover.jpg"));
    // An existing cover.jpg is never overwritten; the call then reports false.
    if (QFileInfo::exists(path))
        return false;
    QByteArray jpeg = cover.bytes;
    // A PNG is decoded and re-encoded as JPEG at quality 90. If that fails, nothing is written.
    if (cover.mimeType != "image/jpeg") {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!QImage::fromData(cover.bytes).save(&buffer, "JPEG", 90))
            return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // or short write leaves no partial cover.jpg.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
}

} // namespace ripper
