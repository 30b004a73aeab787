#pragma once

// WriteJob: one write or erase run of the control on a worker thread.
//
// Design note (threads)
// - The control creates a job per run on the user-interface thread and starts it; the job's
//   run() owns the decoders, the cache files and the recorder for the run's length. The
//   control does not touch the recorder's write path meanwhile (its queries stay allowed).
// - Every event is a WriteEvent posted through WorkerJob::post and emitted as writeEvent() on
//   the user-interface thread, in the order the run raised them; the run's ending event
//   (complete, cancelled or write error) is always the last one. The control turns each into
//   its signal of the same name; the job knows nothing of the control.
// - Cancelling sets the job's flag; the decoder loops and the recorder look at it between
//   chunks. Destroying the control destroys the job, which waits for the worker and drops the
//   notices not yet delivered, so none reaches a control that is gone.
// - Nothing reaches the recorder before its checkReady() passed and every source decoded
//   once: into the cache when it is on, otherwise in a pass that keeps nothing (a damaged file
//   fails the run with its name before the disc is touched).
// - No locks of its own: the job works on copies of the lists taken when the run starts.

#include "cdwriter/CdAudioStream.h"
#include "cdwriter/Compilation.h"
#include "cdwriter/Recorder.h"
#include "cdwriter/WriteEvent.h"
#include "common/WorkerJob.h"

namespace cdwriter {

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
    WriteJob(Recorder* recorder, WriteJobSetup setup);

signals:
    // Each event of the run, on the owner thread.
    void writeEvent(const cdwriter::WriteEvent& event);

protected:
    void run() override;

private:
    RunOutcome writeAudio();
    RunOutcome writeData();
    // Opens every track's source as CD audio, checked against its listed length.
    RunOutcome openStreams(std::vector<std::unique_ptr<CdAudioStream>>& streams);
    // Decodes every stream to its end without keeping the sound; the first damaged file fails.
    RunOutcome decodeEveryTrack(std::vector<std::unique_ptr<CdAudioStream>>& streams);
    RunOutcome eraseDisc();
    void report(WriteEvent event);
    void fileError(int code, const QString& path);
    void finish(const RunOutcome& outcome);

    // WriteProgress, from the recorder on the worker.
    bool isCancelled() const override { return WorkerJob::isCancelled(); }
    void trackStarted(int track, int blocks) override;
    void trackProgress(int track, int blocksWritten, int deviceBufferPercent) override;
    void trackClosing(int track) override;
    void discClosing() override;

    Recorder* m_recorder;
    WriteJobSetup m_setup;
};

} // namespace cdwriter
