#include "ripper/EncoderSink.h"

#include "oggenc/WavToOgg.h"
#include "ripper/EncodeToTemporary.h"
#include "ripper/VorbisCommentFields.h"

namespace ripper {

namespace {

// Encodes the read track with the Vorbis writer into a temporary file, the row's title and the
// disc fields as its comments.
class OggSink final : public EncoderSink {
public:
    OggSink(const RipJob& job, const SinkOptions& options)
        : m_fields(job)
        , m_pause(options.oggPause)
        , m_wait(options.oggWait)
    {}

    int readShare() const override { return readShareBeforeEncoding; }
    const char* workSuffix() const override { return "convert"; }

    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>& gauge,
                       const std::function<bool()>& stopRequested) const override
    {
        oggenc::VorbisSettings settings;
        settings.quality = quality;
        settings.serial = serial;
        m_fields.fill(settings, track.row);
        const CoverPicture& cover = m_fields.cover();
        if (!cover.isNull())
            settings.extraComments.emplace_back("METADATA_BLOCK_PICTURE", vorbisPictureBlock(cover));
        return encodeToTemporary<oggenc::OggResult>(
            track, gauge, stopRequested, readShareBeforeEncoding, RipError::Kind::OggRefused, RipError::Kind::OggFailed,
            [&](const QString& part, const std::function<void(int)>& progress) {
                oggenc::OggCallbacks callbacks;
                callbacks.progress = progress;
                callbacks.stopRequested = stopRequested;
                callbacks.pause = m_pause;
                callbacks.wait = m_wait;
                return oggenc::encodeWavToOgg(track.workPath, part, settings, callbacks);
            });
    }

private:
    // The writer as the rip uses it: quality 0.1, serial 0.
    static constexpr float quality = 0.1f;
    static constexpr int serial = 0;
    // Gauge share of reading a track that an encoder follows.
    static constexpr int readShareBeforeEncoding = 40;

    VorbisCommentFields m_fields;
    std::chrono::milliseconds m_pause;
    std::function<void(std::chrono::milliseconds)> m_wait;
};

} // namespace

std::unique_ptr<EncoderSink> makeOggSink(const RipJob& job, const SinkOptions& options)
{
    return std::make_unique<OggSink>(job, options);
}

} // namespace ripper
