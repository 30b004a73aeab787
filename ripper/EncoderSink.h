#pragma once

// EncoderSink: what becomes of a track once it has been read from the disc. The rip loop reads
// every track into a WAV file (the sink's work path) and hands it to the sink of the job's
// format: WAV keeps the file as it is, MP3 encodes it with LAME and tags it, Ogg encodes it
// with the Vorbis writer.
//
// - finish() runs on the thread that calls it (the rip job's worker, or one of its encoding
//   threads with --jobs); a sink keeps no state between calls, so one sink may finish several
//   tracks at once on different threads.
// - Saved: the final file is complete and the work file is gone. Stopped: `stopRequested`
//   ended it; neither file is left. Failed: `error` says why; the final file is gone and the
//   work file stays only where the encoder's failure keeps it (the MP3 encoder's).
//
//   auto sink = ripper::makeSink(job);
//   readTrackToWav(drive, {sink->workPath(final), ...}, stop, gauge);
//   SinkOutcome done = sink->finish({row, work, final}, encodeGauge, stop);

#include "ripper/RipJob.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace ripper {

struct SinkTrack {
    RipRow row;
    QString workPath; // the read track
    QString finalPath; // the file the rip delivers
};

struct SinkOutcome {
    enum class End { Saved, Stopped, Failed };
    End end = End::Saved;
    RipError error;
};

class EncoderSink {
public:
    virtual ~EncoderSink() = default;
    // Share of the track gauge that reading takes: 100 when nothing follows the read.
    virtual int readShare() const = 0;
    // Where the read puts the track.
    virtual QString workPath(const QString& finalPath) const = 0;
    // `gauge` gets the track gauge (readShare() .. 100) as the work goes on.
    virtual SinkOutcome finish(const SinkTrack& track, const std::function<void(int gauge)>& gauge,
                               const std::function<bool()>& stopRequested) const = 0;
};

// How the sinks treat the machine.
struct SinkOptions {
    // Slept between the Vorbis writer's blocks, so a long album leaves the desktop responsive.
    std::chrono::milliseconds oggPause{0};
};

std::unique_ptr<EncoderSink> makeWavSink();
std::unique_ptr<EncoderSink> makeMp3Sink(const RipJob& job);
std::unique_ptr<EncoderSink> makeOggSink(const RipJob& job, const SinkOptions& options);
std::unique_ptr<EncoderSink> makeSink(const RipJob& job, const SinkOptions& options = {});

// Removes `path` when it is a regular file (never a folder or a device of that name).
void removeFileIfExists(const QString& path);

} // namespace ripper
