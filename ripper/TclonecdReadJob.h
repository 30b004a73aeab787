#pragma once

// TclonecdReadJob: the reading half of a clone on a worker thread. Every track of the disc, in
// order, is read into its own temporary WAV file with readTrackToWav (scale 100).
//
// Design note (threads)
// - The job object, its listener and the list of files lie on the owner thread (the
//   user-interface thread); the worker only reads the drive and writes the files it was given.
// - The open drive handle belongs to the worker while the job runs; the owner does not touch
//   the drive until `ended` has arrived.
// - Notices are queued to the owner in order (common::WorkerJob): track gauge, track done,
//   then the end last. Gauges use postAndWait, so a STOP the user pressed at a gauge is seen
//   before the next chunk is read.
// - A job whose window has gone is destroyed, which cancels it and drops what it had not
//   delivered; no notice reaches a dead window.
//
// Failures are data: `ended` says how the read ended and which track (0-based) failed. A
// track that failed or was stopped leaves no file behind (readTrackToWav deletes a failed file;
// a stopped file is deleted here); the files of finished tracks are the owner's to delete.
//
//   TclonecdReadJob job(handle, {{"/tmp/c/Track-01.wav", 1200, 0}});
//   job.listener.ended = [](const TclonecdReadJob::Outcome& o) { ... };
//   job.start();

#include "cdaudio/CdAudio.h"
#include "common/WorkerJob.h"
#include "ripper/TrackToWav.h"

#include <functional>
#include <vector>

class TclonecdReadJob : public common::WorkerJob {
    Q_OBJECT
public:
    enum class End { Complete, Stopped, ReadFailed, FileFailed };
    struct Outcome {
        End end = End::Complete;
        int failedTrack = -1; // 0-based, for ReadFailed and FileFailed
    };
    struct Listener {
        std::function<void(int trackPercent)> progress;
        std::function<void(int track)> trackDone;
        std::function<void(const Outcome&)> ended;
    };

    TclonecdReadJob(HCDROM handle, std::vector<ripper::TrackReadRequest> tracks, QObject* parent = nullptr);

    Listener listener; // owner thread

protected:
    void run() override;

private:
    const HCDROM m_handle;
    const std::vector<ripper::TrackReadRequest> m_tracks;
};
