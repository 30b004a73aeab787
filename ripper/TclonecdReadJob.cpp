/*
 * A worker job that reads each requested track, in order, into its WAV file through
 * readTrackToWav. It stops at the first failure or at cancellation. It reports to the listener
 * only through post or postAndWait, so the callbacks run where the job posts them. The last notice
 * is always ended, carrying the outcome.
 */
#include "ripper/TclonecdReadJob.h"

#include <QFile>

TclonecdReadJob::TclonecdReadJob(HCDROM handle, std::vector<ripper::TrackReadRequest> tracks, QObject* parent)
    : common::WorkerJob(parent)
    , m_handle(handle)
    , m_tracks(std::move(tracks))
{
}

void TclonecdReadJob::run()
{
    Outcome outcome;
    // readTrackToWav polls this to notice a cancel partway through a track.
    const auto stop = [this] { return isCancelled(); };
    // The loop ends as soon as the outcome leaves Complete.
    for (int k = 0; k < int(m_tracks.size()) && outcome.end == End::Complete; ++k) {
        int lastPercent = -1;
        const auto gauge = [this, &lastPercent](int percent) {
            // Repeated percents are dropped. postAndWait holds the worker until the listener has
            // shown each new one.
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            postAndWait([this, percent] {
                if (listener.progress)
                    listener.progress(percent);
            });
        };
        switch (ripper::readTrackToWav(m_handle, m_tracks[size_t(k)], stop, gauge)) {
        case ripper::TrackReadResult::Complete:
            post([this, k] {
                if (listener.trackDone)
                    listener.trackDone(k);
            });
            // A STOP that came with the last chunk of a track ends the read here.
            if (isCancelled())
                outcome.end = End::Stopped;
            break;
        case ripper::TrackReadResult::Stopped:
            // A track stopped partway leaves a partial file, which is removed here.
            QFile::remove(m_tracks[size_t(k)].path);
            outcome.end = End::Stopped;
            break;
        case ripper::TrackReadResult::ReadFailed:
            outcome = {End::ReadFailed, k};
            break;
        case ripper::TrackReadResult::FileFailed:
        case ripper::TrackReadResult::TooLongForWav: // no file: a WAV header cannot hold it
            outcome = {End::FileFailed, k};
            break;
        }
    }
    // This is posted after every trackDone of the run.
    post([this, outcome] {
        if (listener.ended)
            listener.ended(outcome);
    });
}
