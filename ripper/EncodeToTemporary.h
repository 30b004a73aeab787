#pragma once

// EncodeToTemporary: the part every encoder sink that writes through a file of its own shares.
// It makes a temporary file beside the track's final name, runs the encoder into it with the
// gauge carried on from the reading's share, removes the read track, and turns the encoder's
// result into the sink's outcome: saved (the temporary file handed on), stopped, or failed with
// the encoder's message naming the final file, never the temporary one. On any end but saved
// no file of the track is left.
//
//   return encodeToTemporary<oggenc::OggResult>(track, gauge, stopRequested, 40,
//       RipError::Kind::OggRefused, RipError::Kind::OggFailed,
//       [&](const QString& part, const std::function<void(int)>& progress) { ...encode...; });
//
// `Result` has `outcome` (an enum with Finished, Stopped and Refused) and `message`. Runs on
// the sink's thread.

#include "ripper/EncoderSink.h"
#include "ripper/TemporaryOutput.h"

#include <functional>

namespace ripper {

template <typename Result, typename Encode>
SinkOutcome encodeToTemporary(const SinkTrack& track, const std::function<void(int)>& gauge,
                              const std::function<bool()>& stopRequested, int readShare, RipError::Kind refused,
                              RipError::Kind failed, Encode encode)
{
    const QString name = track.row.name.trimmed();
    const QString part = createTemporaryBeside(track.finalPath, "part");
    if (part.isEmpty()) {
        removeFileIfExists(track.workPath);
        return {SinkOutcome::End::Failed, {RipError::Kind::FileFailed, track.row.caption, name, track.finalPath, {}}, {}};
    }
    const std::function<void(int)> progress = [&gauge, readShare](int percent) {
        if (gauge)
            gauge(percent * (100 - readShare) / 100 + readShare);
    };
    const Result result = encode(part, progress);
    removeFileIfExists(track.workPath);
    using Outcome = typename Result::Outcome;
    const bool stopped = result.outcome == Outcome::Stopped
        || (result.outcome == Outcome::Finished && stopRequested && stopRequested());
    if (result.outcome == Outcome::Finished && !stopped)
        return {SinkOutcome::End::Saved, {}, part};
    removeFileIfExists(part);
    if (stopped)
        return {SinkOutcome::End::Stopped, {}, {}};
    const RipError::Kind kind = result.outcome == Outcome::Refused ? refused : failed;
    // The encoder names the file it wrote; the user knows it by its final name.
    return {SinkOutcome::End::Failed,
            {kind, track.row.caption, name, track.finalPath, QString(result.message).replace(part, track.finalPath)},
            {}};
}

} // namespace ripper
