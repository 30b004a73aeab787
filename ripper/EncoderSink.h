#pragma once

// EncoderSink: what becomes of a track once it has been read from the disc. The rip loop reads
// every track into a temporary WAV file beside the final one (TemporaryOutput.h; its suffix is
// the sink's workSuffix()) and hands it to the sink of the job's format: WAV keeps it as it
// is, MP3 encodes it with LAME into a temporary of its own and tags that, Ogg encodes it with
// the Vorbis writer the same way, FLAC with libFLAC. The loop gives the complete file its final name when the
// track is reported saved, so tracks encoded ahead of their turn never replace a file early.
//
// - finish() runs on the thread that calls it (the rip job's worker, or one of its encoding
//   threads with --jobs); a sink keeps no state between calls, so one sink may finish several
//   tracks at once on different threads.
// - Saved: `ready` names the complete file, still under its temporary name, and the work
//   file is gone unless it is `ready`. Stopped: `stopRequested` ended it. Failed: `error`
//   says why. Stopped and failed leave no work file and no temporary; nothing of the final
//   name is touched by a sink.
//
//   auto sink = ripper::makeSink(job);
//   const QString work = ripper::createTemporaryBeside(final, sink->workSuffix());
//   readTrackToWav(drive, {work, ...}, stop, gauge);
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
    QString ready; // Saved: the complete file under its temporary name
};

class EncoderSink {
public:
    virtual ~EncoderSink() = default;
    // Share of the track gauge that reading takes: 100 when nothing follows the read.
    virtual int readShare() const = 0;
    // The suffix of the temporary file the read puts the track in.
    virtual const char* workSuffix() const = 0;
    // `gauge` gets the track gauge (readShare() .. 100) as the work goes on.
    virtual SinkOutcome finish(const SinkTrack& track, const std::function<void(int gauge)>& gauge,
                               const std::function<bool()>& stopRequested) const = 0;
};

// How the sinks treat the machine.
struct SinkOptions {
    // Slept between the Vorbis writer's blocks, so a long album leaves the desktop responsive.
    std::chrono::milliseconds oggPause{0};
    // Takes each of those pauses on the encoding thread; empty: that thread sleeps it.
    std::function<void(std::chrono::milliseconds)> oggWait;
};

std::unique_ptr<EncoderSink> makeWavSink();
std::unique_ptr<EncoderSink> makeMp3Sink(const RipJob& job);
std::unique_ptr<EncoderSink> makeOggSink(const RipJob& job, const SinkOptions& options);
std::unique_ptr<EncoderSink> makeFlacSink(const RipJob& job);
std::unique_ptr<EncoderSink> makeSink(const RipJob& job, const SinkOptions& options = {});

// Removes `path` when it is a regular file (never a folder or a device of that name).
void removeFileIfExists(const QString& path);

} // namespace ripper
