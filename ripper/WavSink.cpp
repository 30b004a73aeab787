#include "ripper/EncoderSink.h"

namespace ripper {

namespace {

// The read WAV file is the result.
class WavSink final : public EncoderSink {
public:
    int readShare() const override { return 100; }
    const char* workSuffix() const override { return "part"; }
    SinkOutcome finish(const SinkTrack& track, const std::function<void(int)>&,
                       const std::function<bool()>& stopRequested) const override
    {
        if (stopRequested && stopRequested()) {
            removeFileIfExists(track.workPath);
            return {SinkOutcome::End::Stopped, {}, {}};
        }
        return {SinkOutcome::End::Saved, {}, track.workPath};
    }
};

} // namespace

std::unique_ptr<EncoderSink> makeWavSink()
{
    return std::make_unique<WavSink>();
}

} // namespace ripper
