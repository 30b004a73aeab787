#include "ripper/EncoderSink.h"

#include "flacenc/WavToFlac.h"
#include "ripper/EncodeToTemporary.h"
#include "ripper/MusicBrainzTags.h"

namespace ripper {

namespace {

// Encodes the read track with libFLAC into a temporary file, the row's title, the disc fields
// and the MusicBrainz identifiers as its Vorbis comments, as the Ogg files carry them, and the
// release's cover as its PICTURE block.
class FlacSink final : public EncoderSink {
public:
    explicit FlacSink(const RipJob& job)
        : m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
        , m_year(job.year)
        , m_albumId(job.musicBrainzAlbumId)
        , m_albumArtistId(job.musicBrainzAlbumArtistId)
        , m_cover(job.cover)
        , m_trackTotal(job.trackTotal)
        , m_level(job.flacLevel)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    const char* workSuffix() const override { return "convert"; }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        flacenc::FlacSettings settings;
        settings.compressionLevel = m_level;
        settings.title = tagTitleOf(track.row);
        settings.artist = m_artist;
        settings.album = m_album;
        settings.genre = m_genre;
        settings.date = m_year;
        settings.trackNumber = track.row.caption.toInt();
        settings.trackTotal = m_trackTotal;
        settings.extraComments = musicBrainzVorbisComments(m_albumId, m_albumArtistId, track.row);
        if (!m_cover.isNull())
            settings.frontCover = {m_cover.mimeType, m_cover.bytes, unsigned(m_cover.width), unsigned(m_cover.height),
                                   unsigned(m_cover.depth)};
        return encodeToTemporary<flacenc::FlacResult>(
            track, gauge, stopRequested, readShareBeforeEncoding, RipError::Kind::FlacRefused, RipError::Kind::FlacFailed,
            [&](const QString& part, const std::function<void(int)>& progress) {
                flacenc::FlacCallbacks callbacks;
                callbacks.progress = progress;
                callbacks.stopRequested = stopRequested;
                return flacenc::encodeWavToFlac(track.workPath, part, settings, callbacks);
            });
    }

private:
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    QString m_artist, m_album, m_genre, m_year;
    QString m_albumId, m_albumArtistId;
    CoverPicture m_cover;
    int m_trackTotal;
    int m_level;
};

} // namespace

std::unique_ptr<EncoderSink> makeFlacSink(const RipJob& job)
{
    return std::make_unique<FlacSink>(job);
}

} // namespace ripper
