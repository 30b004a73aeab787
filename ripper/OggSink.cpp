#include "ripper/EncoderSink.h"

#include "oggenc/WavToOgg.h"
#include "ripper/MusicBrainzTags.h"
#include "ripper/TemporaryOutput.h"

namespace ripper {

namespace {

// Encodes the read track with the Vorbis writer into a temporary file, the row's title and the
// disc fields as its comments.
class OggSink final : public EncoderSink {
public:
    OggSink(const RipJob& job, const SinkOptions& options)
        : m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
        , m_year(job.year)
        , m_albumId(job.musicBrainzAlbumId)
        , m_albumArtistId(job.musicBrainzAlbumArtistId)
        , m_cover(job.cover)
        , m_trackTotal(job.trackTotal)
        , m_pause(options.oggPause)
        , m_wait(options.oggWait)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    const char* workSuffix() const override { return "convert"; }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        const QString name = track.row.name.trimmed();
        const QString part = createTemporaryBeside(track.finalPath, "part");
        if (part.isEmpty()) {
            removeFileIfExists(track.workPath);
            return {SinkOutcome::End::Failed,
                    {RipError::Kind::FileFailed, track.row.caption, name, track.finalPath, {}},
                    {}};
        }
        oggenc::VorbisSettings settings;
        settings.quality = quality;
        settings.serial = serial;
        settings.title = tagTitleOf(track.row);
        settings.artist = m_artist;
        settings.album = m_album;
        settings.genre = m_genre;
        settings.date = m_year;
        settings.trackNumber = track.row.caption.toInt();
        settings.trackTotal = m_trackTotal;
        settings.extraComments = musicBrainzVorbisComments(m_albumId, m_albumArtistId, track.row);
        if (!m_cover.isNull())
            settings.extraComments.emplace_back("METADATA_BLOCK_PICTURE", vorbisPictureBlock(m_cover));
        oggenc::OggCallbacks callbacks;
        callbacks.progress = [&gauge](int percent) {
            if (gauge)
                gauge(percent * (100 - readShareBeforeEncoding) / 100 + readShareBeforeEncoding);
        };
        callbacks.stopRequested = stopRequested;
        callbacks.pause = m_pause;
        callbacks.wait = m_wait;
        const oggenc::OggResult result = oggenc::encodeWavToOgg(track.workPath, part, settings, callbacks);
        removeFileIfExists(track.workPath);
        using Outcome = oggenc::OggResult::Outcome;
        const bool stopped = result.outcome == Outcome::Stopped
            || (result.outcome == Outcome::Finished && stopRequested && stopRequested());
        if (result.outcome == Outcome::Finished && !stopped)
            return {SinkOutcome::End::Saved, {}, part};
        removeFileIfExists(part);
        if (stopped)
            return {SinkOutcome::End::Stopped, {}, {}};
        const RipError::Kind kind =
            result.outcome == Outcome::Refused ? RipError::Kind::OggRefused : RipError::Kind::OggFailed;
        // The writer names the file it wrote; the user knows it by its final name.
        return {SinkOutcome::End::Failed,
                {kind, track.row.caption, name, track.finalPath, QString(result.message).replace(part, track.finalPath)},
                {}};
    }

private:
    // The writer as the rip uses it: quality 0.1, serial 0.
    static constexpr float quality = 0.1f;
    static constexpr int serial = 0;
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    QString m_artist, m_album, m_genre, m_year;
    QString m_albumId, m_albumArtistId;
    CoverPicture m_cover;
    int m_trackTotal;
    std::chrono::milliseconds m_pause;
    std::function<void(std::chrono::milliseconds)> m_wait;
};

} // namespace

std::unique_ptr<EncoderSink> makeOggSink(const RipJob& job, const SinkOptions& options)
{
    return std::make_unique<OggSink>(job, options);
}

} // namespace ripper
