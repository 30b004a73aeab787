#pragma once

// The front cover of the release that named the disc: fetched from the Cover Art Archive,
// checked by decoding it (JPEG or PNG, sensible dimensions), embedded in the ripped files
// (ID3v2 APIC, Vorbis METADATA_BLOCK_PICTURE, FLAC PICTURE) and saved as cover.jpg in the album
// folder.
// A cover that is missing, cannot be fetched or does not decode is left out without a word:
// it is never an error of the lookup or of the rip.
//
//   attachFrontCover(answer, settings, idle);          // after a lookup, on its thread
//   tag.setExtraFrames(id3PictureFrame(job.cover));
//   writeCoverFile(folder, job.cover);

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace ripper {

struct DiscAnswer;
struct RipperSettings;

struct CoverPicture {
    QByteArray bytes;     // the image as served
    QByteArray mimeType;  // "image/jpeg" or "image/png"
    int width = 0, height = 0, depth = 0;

    bool isNull() const { return bytes.isEmpty(); }
    bool operator==(const CoverPicture&) const = default;
};

// The largest cover taken, each way, in pixels.
constexpr int maxCoverSide = 10000;

// The picture when `bytes` decode as a JPEG or PNG image within maxCoverSide.
std::optional<CoverPicture> checkedCover(const QByteArray& bytes);

// Fetches the front cover of the answer's MusicBrainz release into answer.cover when the
// release has one; an answer without a release id is left alone.
void attachFrontCover(DiscAnswer& answer, const RipperSettings& settings, std::function<void()> idle = {});

// The APIC frame (front cover) and the Vorbis comment value (base64 of a FLAC picture block)
// of a picture; empty for none.
QByteArray id3PictureFrame(const CoverPicture& cover);
QString vorbisPictureBlock(const CoverPicture& cover);

// Saves the picture as `folder`/cover.jpg (a PNG converted to JPEG), written whole or not at
// all; a cover.jpg already there is kept. False when nothing was written.
bool writeCoverFile(const QString& folder, const CoverPicture& cover);

} // namespace ripper
