#include "ripper/EncoderSink.h"

namespace ripper {

namespace {

// The read WAV file is the result: the track is read straight into its final name.
class WavSink final : public EncoderSink {
public:
    int readShare() const override { return 100; }
    QString workPath(const QString& finalPath) const override { return finalPath; }
    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>&,
                       const std::function<bool()>& stopRequested) const override
    {
        if (stopRequested && stopRequested()) {
            removeFileIfExists(track.finalPath);
            return {SinkOutcome::End::Stopped, {}};
        }
        return {};
    }
};

} // namespace

std::unique_ptr<EncoderSink> makeWavSink()
{
    return std::make_unique<WavSink>();
}

} // namespace ripper
