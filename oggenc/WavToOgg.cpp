/*
 * Converts one WAV file to Ogg Vorbis in a single blocking call. A local TWaveIn and
 * VorbisFileEncoder do the work, and each turn runs pause, progress, stop check and one
 * encodeBlock. Every exit calls end(), keeping the output only on Finished.
 */
#include "oggenc/WavToOgg.h"

#include "oggenc/WaveIn1.h"

#include <thread>

namespace oggenc {

OggResult encodeWavToOgg(const QString& wavPath, const QString& oggPath, const VorbisSettings& settings,
                         const OggCallbacks& callbacks)
{
    TWaveIn input;
    input.setFileName(wavPath);
    VorbisFileEncoder encoder;
    if (QString failure = encoder.begin(input, oggPath, settings); !failure.isEmpty())
        return {OggResult::Outcome::Refused, failure};
    // Starts at 0, so no progress is reported until the encoder's percentage moves above 0.
    int lastPercent = 0;
    for (;;) {
        if (callbacks.pause.count() > 0) {
            if (callbacks.wait)
                callbacks.wait(callbacks.pause);
            else
                std::this_thread::sleep_for(callbacks.pause);
        }
        const int percent = encoder.percent();
        if (percent != lastPercent) {
            lastPercent = percent;
            if (callbacks.progress)
                callbacks.progress(percent);
        }
        // A stop abandons the file with end(false) instead of passing endNow to encodeBlock, so a
        // stopped run leaves no partial Ogg file.
        if (callbacks.stopRequested && callbacks.stopRequested()) {
            encoder.end(false);
            return {OggResult::Outcome::Stopped, {}};
        }
        switch (encoder.encodeBlock()) {
        case VorbisFileEncoder::Step::More:
            continue;
        case VorbisFileEncoder::Step::Finished:
            encoder.end(true);
            return {OggResult::Outcome::Finished, {}};
        case VorbisFileEncoder::Step::Failed:
            break;
        }
        const QString failure = encoder.failure();
        encoder.end(false);
        return {OggResult::Outcome::Failed, failure};
    }
}

} // namespace oggenc
