#pragma once

// WriteJob: one write or erase run of the control on a worker thread.
//
// Design note (threads)
// - The control creates a job per run on the user-interface thread and starts it; the job's
//   run() owns the decoders, the cache files and the recorder for the run's length. The
//   control does not touch the recorder's write path meanwhile (its queries stay allowed).
// - Every event is posted through WorkerJob::post, so the control's signals are emitted on
//   the user-interface thread in the order the run raised them, and the run's ending event
//   (complete, cancelled or write error) is always the last one.
// - Cancelling sets the job's flag; the decoder loops and the recorder look at it between
//   chunks. Destroying the control destroys the job, which waits for the worker and drops the
//   notices not yet delivered, so none reaches a control that is gone.
// - No locks of its own: the job works on copies of the lists taken when the run starts.

#include "cdwriter/Compilation.h"
#include "cdwriter/Recorder.h"
#include "common/WorkerJob.h"

#include <functional>

namespace cdwriter {

class TCDWriterXP;

struct WriteJobSetup {
    enum Kind { WriteAudio, WriteData, Erase } kind = WriteAudio;
    std::vector<AudioTrackEntry> tracks;
    std::vector<IsoFileEntry> files;
    WriteSettings settings;
    bool cacheTracks = false;
    bool quickErase = true;
};

class WriteJob : public common::WorkerJob, private WriteProgress {
    Q_OBJECT
public:
    // `ended` runs on the owner thread right before the run's last event is emitted.
    WriteJob(TCDWriterXP* control, Recorder* recorder, WriteJobSetup setup, std::function<void(const RunOutcome&)> ended);

protected:
    void run() override;

private:
    RunOutcome writeAudio();
    RunOutcome writeData();
    RunOutcome eraseDisc();
    void fileError(int code, const QString& path);
    void finish(const RunOutcome& outcome);

    // WriteProgress, from the recorder on the worker.
    bool isCancelled() const override { return WorkerJob::isCancelled(); }
    void trackStarted(int track, int blocks) override;
    void trackProgress(int track, int blocksWritten, int deviceBufferPercent) override;
    void trackClosing(int track) override;
    void discClosing() override;

    TCDWriterXP* m_control;
    Recorder* m_recorder;
    WriteJobSetup m_setup;
    std::function<void(const RunOutcome&)> m_ended;
};

} // namespace cdwriter
