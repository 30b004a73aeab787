#pragma once

// RipLoop: one rip on a worker thread. Each checked row is read from the disc into a WAV file
// and handed to the sink of the job's format (EncoderSink.h); then the playlist is written.
// With more than one encoding job (the command line's --jobs) the disc is still read in order
// on the worker while finished tracks are encoded by that many threads at once; the files are
// the same as those of a rip one track after another, and tracks are reported saved in order.
// A track's file takes its final name (a rename of its complete temporary) as it is reported
// saved, never before.
//
// - Everything it reports reaches the Listener on the thread that owns the loop, in order, as
//   queued calls (common::WorkerJob): track started, gauges, pace, track saved, and the end
//   last. The pace (reading speed, time left; RipPace.h) comes with each change of the
//   gauges, never paced.
// - With `paced`, each gauge change holds the worker until the owner has seen it, so a STOP
//   pressed at a gauge takes effect before the next chunk (the Ripping window wants that).
// - detach() drops whatever the loop has not delivered yet: a loop whose window or command
//   has moved on is cancelled, detached and deleted later, never heard from again.
// - With checks (RipJob::checks) every track's audio is checksummed as it is read (CRC32,
//   AccurateRip v1/v2), read twice first with test and copy, and read with the job's read offset.
//   Test and copy on a real drive (RipChecks::verifiedReadsDevice) reads through paranoia's
//   verification; a block it gave up on leaves its window suspicious, whatever the CRCs say.
//   Once every track is saved, the rip is looked up in AccurateRip (bounded; never a failure)
//   and the log and cue sheet are written (RipLog.h); the reports come with the end. A rip
//   that was stopped or failed still gets its log (no lookup, no cue sheet), with the tracks
//   it saved and those it did not.
// - Failures come as data (RipError); the loop asks the user nothing. A folder another rip
//   holds (FolderLock.h) ends the rip at once with FolderBusy, before anything is written.
//
//   auto loop = new ripper::RipLoop(job, {.parallelJobs = 2});
//   loop->setListener({.saved = [](auto caption, auto path) { ... }, .ended = [](auto r) { ... }});
//   loop->start();

#include "common/WorkerJob.h"
#include "ripper/EncoderSink.h"
#include "ripper/RipJob.h"
#include "ripper/RipPace.h"
#include "ripper/TrackAudioRead.h"

#include <functional>
#include <memory>
#include <optional>

namespace cdaudio {
class ParanoiaReader;
}

namespace ripper {

class WindowCrcs;

struct RipLoopOptions {
    int parallelJobs = 1; // tracks encoded at once; 1 = one track after another
    bool paced = false;
    SinkOptions sink;
};

class RipLoop : public common::WorkerJob {
    Q_OBJECT
public:
    struct Listener {
        std::function<void(const QString& label)> trackStarted; // "Track 03"
        std::function<void(int track, int total)> progress; // the gauges, 0 to 100
        std::function<void(const QString& caption, const QString& path)> saved;
        std::function<void(const RipResult& result)> ended;
        std::function<void(const RipPaceReport& report)> pace;
    };

    RipLoop(RipJob job, RipLoopOptions options, QObject* parent = nullptr);
    ~RipLoop() override;

    void setListener(Listener listener) { m_listener = std::move(listener); }
    void detach() { m_detached = true; }

protected:
    void run() override;

private:
    RipResult ripInOrder(const EncoderSink& sink);
    RipResult ripInParallel(const EncoderSink& sink);
    QString finalPath(const RipRow& row) const;
    // Reads a row into a new temporary file beside `final`, named in `work`; the end of the rip
    // when it did not work out (and then no temporary is left).
    // With checks, `report` gets the track's checksums and the test and copy verdict.
    std::optional<RipResult> readRow(const RipRow& row, const QString& final, const char* workSuffix, QString& work,
                                     int share, const std::function<bool()>& stop,
                                     const std::function<void(int)>& gauge, TrackReport& report);
    // Test and copy: the first reading of a row; the end of the rip when it did not work out.
    std::optional<RipResult> testRead(const RipRow& row, const std::function<bool()>& stop,
                                      const std::function<void(int)>& gauge, int share, WindowCrcs& test);
    // The windows of a row that stay suspicious after reading each of them again.
    std::vector<std::size_t> rereadSuspicious(const RipRow& row, const WindowCrcs& copy,
                                              std::vector<std::size_t> windows, const std::function<bool()>& stop);
    TrackAudioSpan audioSpan(const RipRow& row) const;
    // The reads of the rip: the drive's plain reads, or with test and copy on a drive,
    // paranoia's verified reads (m_readMethod says which, for the log).
    void chooseReads();
    // Adds to `windows` (sorted) those of the row holding a block whose verified read gave up.
    void addUnsettledWindows(const RipRow& row, std::vector<std::size_t>& windows);
    void setTrackGauge(int value);
    void reportPace();
    void notify(std::function<void(Listener&)> call, bool paced = false);

    const RipJob m_job;
    const RipLoopOptions m_options;
    QString m_folder;
    Listener m_listener; // owner thread
    bool m_detached = false; // owner thread
    // Worker only (in parallel, under the rip's lock).
    int m_total = 0;
    int m_done = 0;
    int m_lastTrackGauge = -1, m_lastTotalGauge = -1;
    // The pace, on the thread that reads the disc; the frames of the tracks done, like m_done.
    std::optional<RipPace> m_pace;
    std::int64_t m_doneFrames = 0;
    std::uint32_t m_currentFrames = 0; // of the track being read or encoded
    // With checks: the reports of the tracks saved, in order (like m_done).
    std::vector<TrackReport> m_saved;
    // The thread that reads the disc (the worker) owns these.
    BlockReader m_read;
    std::unique_ptr<cdaudio::ParanoiaReader> m_paranoia;
    QString m_readMethod;
};

} // namespace ripper
