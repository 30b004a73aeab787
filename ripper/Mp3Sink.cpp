#include "ripper/EncoderSink.h"

#include "mp3enc/WavToMp3.h"
#include "tags/ID3v2.h"

namespace ripper {

namespace {

// Encodes the read track with LAME into the final file, then tags it with the row's title and
// the disc fields.
class Mp3Sink final : public EncoderSink {
public:
    explicit Mp3Sink(const RipJob& job)
        : m_config(mp3enc::configFor(job.mp3))
        , m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    QString workPath(const QString& finalPath) const override { return finalPath + QStringLiteral(".convert"); }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        mp3enc::EncodeCallbacks callbacks;
        callbacks.progress = [&gauge](qint64 position, qint64 size) {
            if (gauge)
                gauge(readShareBeforeEncoding + int(size > 0 ? position * (100 - readShareBeforeEncoding) / size : 0));
        };
        callbacks.stopRequested = stopRequested;
        const mp3enc::EncodeResult encoded =
            mp3enc::encodeWavToMp3(track.workPath, track.finalPath, m_config, callbacks);
        RipError error{RipError::Kind::None, track.row.caption, track.row.name.trimmed(), track.finalPath,
                       encoded.message};
        switch (encoded.outcome) {
        case mp3enc::EncodeOutcome::Finished:
            break;
        case mp3enc::EncodeOutcome::Stopped:
            removeFileIfExists(track.workPath);
            return {SinkOutcome::End::Stopped, {}};
        // The complete temporary file stays beside a failure of the encoder.
        case mp3enc::EncodeOutcome::StreamNotOpened:
            error.kind = RipError::Kind::EncoderRefused;
            return {SinkOutcome::End::Failed, error};
        case mp3enc::EncodeOutcome::Failed:
            error.kind = RipError::Kind::EncodeFailed;
            return {SinkOutcome::End::Failed, error};
        case mp3enc::EncodeOutcome::FailedFinishing:
            error.kind = RipError::Kind::EncodeFinishFailed;
            return {SinkOutcome::End::Failed, error};
        }
        removeFileIfExists(track.workPath);
        if (stopRequested && stopRequested()) {
            removeFileIfExists(track.finalPath);
            return {SinkOutcome::End::Stopped, {}};
        }
        TID3v2 tag;
        tag.setTitle(titleOfName(track.row.name.trimmed()));
        tag.setArtist(m_artist);
        tag.setAlbum(m_album);
        tag.setGenre(m_genre);
        if (!tag.SaveToFile(track.finalPath)) {
            error.kind = RipError::Kind::TagFailed;
            return {SinkOutcome::End::Failed, error};
        }
        return {};
    }

private:
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    BE_CONFIG m_config;
    QString m_artist, m_album, m_genre;
};

} // namespace

std::unique_ptr<EncoderSink> makeMp3Sink(const RipJob& job)
{
    return std::make_unique<Mp3Sink>(job);
}

} // namespace ripper
