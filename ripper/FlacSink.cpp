#include "ripper/EncoderSink.h"

#include "flacenc/WavToFlac.h"
#include "ripper/EncodeToTemporary.h"
#include "ripper/VorbisCommentFields.h"

namespace ripper {

namespace {

// Encodes the read track with libFLAC into a temporary file, the row's title, the disc fields
// and the MusicBrainz identifiers as its Vorbis comments, as the Ogg files carry them, and the
// release's cover as its PICTURE block.
class FlacSink final : public EncoderSink {
public:
    explicit FlacSink(const RipJob& job)
        : m_fields(job)
        , m_level(job.flacLevel)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    const char* workSuffix() const override { return "convert"; }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        flacenc::FlacSettings settings;
        settings.compressionLevel = m_level;
        m_fields.fill(settings, track.row);
        const CoverPicture& cover = m_fields.cover();
        if (!cover.isNull())
            settings.frontCover = {cover.mimeType, cover.bytes, unsigned(cover.width), unsigned(cover.height),
                                   unsigned(cover.depth)};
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

    VorbisCommentFields m_fields;
    int m_level;
};

} // namespace

std::unique_ptr<EncoderSink> makeFlacSink(const RipJob& job)
{
    return std::make_unique<FlacSink>(job);
}

} // namespace ripper
