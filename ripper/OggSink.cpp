#include "ripper/EncoderSink.h"

#include "oggenc/WavToOgg.h"

namespace ripper {

namespace {

// Encodes the read track with the Vorbis writer into the final file, the row's title and the
// disc fields as its comments.
class OggSink final : public EncoderSink {
public:
    OggSink(const RipJob& job, const SinkOptions& options)
        : m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
        , m_pause(options.oggPause)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    QString workPath(const QString& finalPath) const override { return finalPath + QStringLiteral(".convert"); }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        const oggenc::VorbisSettings settings{quality,  serial,  titleOfName(track.row.name.trimmed()),
                                              m_artist, m_album, m_genre};
        oggenc::OggCallbacks callbacks;
        callbacks.progress = [&gauge](int percent) {
            if (gauge)
                gauge(percent * (100 - readShareBeforeEncoding) / 100 + readShareBeforeEncoding);
        };
        callbacks.stopRequested = stopRequested;
        callbacks.pause = m_pause;
        const oggenc::OggResult result = oggenc::encodeWavToOgg(track.workPath, track.finalPath, settings, callbacks);
        removeFileIfExists(track.workPath);
        using Outcome = oggenc::OggResult::Outcome;
        if (result.outcome == Outcome::Finished && stopRequested && stopRequested()) {
            removeFileIfExists(track.finalPath);
            return {SinkOutcome::End::Stopped, {}};
        }
        switch (result.outcome) {
        case Outcome::Finished:
            return {};
        case Outcome::Stopped:
            return {SinkOutcome::End::Stopped, {}};
        case Outcome::Refused:
        case Outcome::Failed:
            break;
        }
        const RipError::Kind kind =
            result.outcome == Outcome::Refused ? RipError::Kind::OggRefused : RipError::Kind::OggFailed;
        return {SinkOutcome::End::Failed,
                {kind, track.row.caption, track.row.name.trimmed(), track.finalPath, result.message}};
    }

private:
    // The writer as the rip uses it: quality 0.1, serial 0.
    static constexpr float quality = 0.1f;
    static constexpr int serial = 0;
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    QString m_artist, m_album, m_genre;
    std::chrono::milliseconds m_pause;
};

} // namespace

std::unique_ptr<EncoderSink> makeOggSink(const RipJob& job, const SinkOptions& options)
{
    return std::make_unique<OggSink>(job, options);
}

} // namespace ripper
