#include "ripper/EncoderSink.h"

#include "mp3enc/WavToMp3.h"
#include "ripper/DiscTagFields.h"
#include "ripper/MusicBrainzTags.h"
#include "ripper/TemporaryOutput.h"
#include "tags/ID3v2.h"

namespace ripper {

namespace {

// Encodes the read track with LAME into a temporary file and tags it with the row's title and
// the disc fields.
class Mp3Sink final : public EncoderSink {
public:
    explicit Mp3Sink(const RipJob& job)
        : m_config(mp3enc::configFor(job.mp3))
        , m_disc(job)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    const char* workSuffix() const override { return "convert"; }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        RipError error{RipError::Kind::None, track.row.caption, track.row.name.trimmed(), track.finalPath, {}};
        const QString part = createTemporaryBeside(track.finalPath, "part");
        if (part.isEmpty()) {
            removeFileIfExists(track.workPath);
            error.kind = RipError::Kind::FileFailed;
            return {SinkOutcome::End::Failed, error, {}};
        }
        mp3enc::EncodeCallbacks callbacks;
        callbacks.progress = [&gauge](qint64 position, qint64 size) {
            if (gauge)
                gauge(readShareBeforeEncoding + int(size > 0 ? position * (100 - readShareBeforeEncoding) / size : 0));
        };
        callbacks.stopRequested = stopRequested;
        const mp3enc::EncodeResult encoded = mp3enc::encodeWavToMp3(track.workPath, part, m_config, callbacks);
        // The read track is of no use after the encoder, whatever its end.
        removeFileIfExists(track.workPath);
        // The encoder names the file it wrote; the user knows it by its final name.
        error.detail = QString(encoded.message).replace(part, track.finalPath);
        const auto end = [&part](SinkOutcome::End how, const RipError& why) {
            removeFileIfExists(part);
            return SinkOutcome{how, why, {}};
        };
        switch (encoded.outcome) {
        case mp3enc::EncodeOutcome::Finished:
            break;
        case mp3enc::EncodeOutcome::Stopped:
            return end(SinkOutcome::End::Stopped, {});
        case mp3enc::EncodeOutcome::StreamNotOpened:
            error.kind = RipError::Kind::EncoderRefused;
            return end(SinkOutcome::End::Failed, error);
        case mp3enc::EncodeOutcome::Failed:
            error.kind = RipError::Kind::EncodeFailed;
            return end(SinkOutcome::End::Failed, error);
        case mp3enc::EncodeOutcome::FailedFinishing:
            error.kind = RipError::Kind::EncodeFinishFailed;
            return end(SinkOutcome::End::Failed, error);
        }
        if (stopRequested && stopRequested())
            return end(SinkOutcome::End::Stopped, {});
        TID3v2 tag;
        tag.setTitle(tagTitleOf(track.row));
        tag.setArtist(m_disc.artist);
        tag.setAlbum(m_disc.album);
        tag.setGenre(m_disc.genre);
        tag.setYear(m_disc.year);
        tag.setTrack(trackByte(track.row.caption.toInt()));
        tag.setTrackTotal(trackByte(m_disc.trackTotal));
        tag.setExtraFrames(musicBrainzId3Frames(m_disc.albumId, m_disc.albumArtistId, track.row) + id3PictureFrame(m_disc.cover));
        if (!tag.SaveToFile(part)) {
            error.kind = RipError::Kind::TagFailed;
            return end(SinkOutcome::End::Failed, error);
        }
        return {SinkOutcome::End::Saved, {}, part};
    }

private:
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    // A disc holds at most 99 tracks; anything else is no track number for the tag.
    static quint8 trackByte(int number) { return number > 0 && number <= 255 ? quint8(number) : 0; }

    BE_CONFIG m_config;
    DiscTagFields m_disc;
};

} // namespace

std::unique_ptr<EncoderSink> makeMp3Sink(const RipJob& job)
{
    return std::make_unique<Mp3Sink>(job);
}

} // namespace ripper
