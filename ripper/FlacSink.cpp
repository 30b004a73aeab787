#include "ripper/EncoderSink.h"

#include "flacenc/WavToFlac.h"
#include "ripper/TemporaryOutput.h"

namespace ripper {

namespace {

// Encodes the read track with libFLAC into a temporary file, the row's title and the disc
// fields as its Vorbis comments, as the Ogg files carry them.
class FlacSink final : public EncoderSink {
public:
    explicit FlacSink(const RipJob& job)
        : m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
        , m_year(job.year)
        , m_trackTotal(job.trackTotal)
        , m_level(job.flacLevel)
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
        flacenc::FlacSettings settings;
        settings.compressionLevel = m_level;
        settings.title = tagTitleOf(track.row);
        settings.artist = m_artist;
        settings.album = m_album;
        settings.genre = m_genre;
        settings.date = m_year;
        settings.trackNumber = track.row.caption.toInt();
        settings.trackTotal = m_trackTotal;
        flacenc::FlacCallbacks callbacks;
        callbacks.progress = [&gauge](int percent) {
            if (gauge)
                gauge(percent * (100 - readShareBeforeEncoding) / 100 + readShareBeforeEncoding);
        };
        callbacks.stopRequested = stopRequested;
        const flacenc::FlacResult result = flacenc::encodeWavToFlac(track.workPath, part, settings, callbacks);
        removeFileIfExists(track.workPath);
        using Outcome = flacenc::FlacResult::Outcome;
        const bool stopped = result.outcome == Outcome::Stopped
            || (result.outcome == Outcome::Finished && stopRequested && stopRequested());
        if (result.outcome == Outcome::Finished && !stopped)
            return {SinkOutcome::End::Saved, {}, part};
        removeFileIfExists(part);
        if (stopped)
            return {SinkOutcome::End::Stopped, {}, {}};
        const RipError::Kind kind =
            result.outcome == Outcome::Refused ? RipError::Kind::FlacRefused : RipError::Kind::FlacFailed;
        // The encoder names the file it wrote; the user knows it by its final name.
        return {SinkOutcome::End::Failed,
                {kind, track.row.caption, name, track.finalPath, QString(result.message).replace(part, track.finalPath)},
                {}};
    }

private:
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    QString m_artist, m_album, m_genre, m_year;
    int m_trackTotal;
    int m_level;
};

} // namespace

std::unique_ptr<EncoderSink> makeFlacSink(const RipJob& job)
{
    return std::make_unique<FlacSink>(job);
}

} // namespace ripper
