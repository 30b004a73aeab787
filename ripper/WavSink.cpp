#include "ripper/EncoderSink.h"

#include "ripper/TemporaryOutput.h"

namespace ripper {

namespace {

// The read WAV file is the result: it takes the final name once complete.
class WavSink final : public EncoderSink {
public:
    int readShare() const override { return 100; }
    const char* workSuffix() const override { return "part"; }
    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>&,
                       const std::function<bool()>& stopRequested) const override
    {
        if (stopRequested && stopRequested()) {
            removeFileIfExists(track.workPath);
            return {SinkOutcome::End::Stopped, {}};
        }
        if (!moveOverFinal(track.workPath, track.finalPath))
            return {SinkOutcome::End::Failed,
                    {RipError::Kind::FileFailed, track.row.caption, track.row.name.trimmed(), track.finalPath, {}}};
        return {};
    }
};

} // namespace

std::unique_ptr<EncoderSink> makeWavSink()
{
    return std::make_unique<WavSink>();
}

} // namespace ripper
