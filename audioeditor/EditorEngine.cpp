/*
 * Runs one editing session: it holds a single Document, the clip that Copy and Cut fill, at most
 * one background OperationJob and the Transport. Quick edits go through edit() and commit() on the
 * owner thread. Long work goes through startJob(): the worker computes a new state from a
 * snapshot, a queued finished notice reaches operationFinished(), and that runs the job's JobDone
 * callback, which commits or adopts the result. A per-job serial and a shared JobOutcome let stale
 * notices be dropped and let waitForOperation() tell when its own job has ended. refuseEdit()
 * gates every change, and each commit, undo and redo refreshes the crash journal.
 */
#include "audioeditor/EditorEngine.h"

#include "audioeditor/FileOperations.h"
#include "audioeditor/OperationJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>

namespace audioeditor {

EditorEngine::EditorEngine(QObject* parent)
    : QObject(parent), m_position(*this), m_markers(*this), m_effects(*this)
{
    // The frame is stored in Position before the signal is emitted, so a handler that reads the
    // play position sees the new frame.
    connect(&m_transport, &Transport::playPosition, this, [this](qint64 frame) {
        m_position.setPlayPosition(frame);
        emit OnChangePlayPosition();
    });
    connect(&m_transport, &Transport::OnMeter, this, &EditorEngine::OnMeter);
    connect(&m_transport, &Transport::OnEndPlay, this, &EditorEngine::OnEndPlay);
    connect(&m_transport, &Transport::recordingGrew, this, &EditorEngine::recordingGrew);
    connect(&m_transport, &Transport::takeEnded, this, &EditorEngine::takeEnded);
}

EditorEngine::~EditorEngine()
{
    // Marking the outcome as ended releases any waitForOperation() still on the stack; that loop
    // also leaves because its QPointer goes null.
    m_job.reset(); // cancels and joins a running operation before the document goes
    if (m_jobOutcome)
        m_jobOutcome->ended = true;
    closeDocument();
}

void EditorEngine::closeDocument()
{
    // A document closed on purpose leaves no journal, even while a clip keeps its store.
    m_transport.abandon(); // a take for this document has nowhere to go
    // The journal is removed while the store still exists; it is located through the store, so
    // this must come before the document is reset.
    if (m_document)
        DocumentJournal::remove(*m_document->store());
    m_document.reset();
}

void EditorEngine::updateJournal()
{
    if (!m_document)
        return;
    // An unmodified document, for example one undone back to its saved state, needs no journal, so
    // the journal is deleted rather than rewritten.
    if (!m_document->isModified()) {
        DocumentJournal::remove(*m_document->store());
        return;
    }
    QString error;
    // A failed write only records the reason in m_journalError; the edit that triggered it still
    // counts as done.
    if (!DocumentJournal::write(m_document->state(), m_document->fileName(), &error))
        m_journalError = error;
}

void EditorEngine::markSaved()
{
    if (!m_document)
        return;
    m_document->markSaved();
    updateJournal();
}

std::vector<DocumentJournal::Orphan> EditorEngine::orphanedDocuments() const
{
    return DocumentJournal::findOrphans(m_tempDirectory);
}

bool EditorEngine::recoverDocument(const DocumentJournal::Orphan& orphan)
{
    // The recovered blocks are copied into a fresh store, so a store failure ends recovery before
    // the orphan is touched.
    auto store = newStore();
    if (!store)
        return false;
    try {
        DocumentJournal::Recovered recovered = DocumentJournal::recover(orphan, store);
        store->setCacheKiB(m_fileBufferKiB);
        // The recovered content is not what the source file holds: an empty first state makes
        // it an edit (modified, journalled, undoable back to nothing).
        DocumentState empty = DocumentState::empty(store, recovered.state.sampleRate, recovered.state.channelCount());
        replaceDocument(std::make_unique<Document>(std::move(empty), recovered.fileName));
        m_document->commit(std::move(recovered.state), QStringLiteral("Recover"));
        m_position.showAll();
        updateJournal();
        positionChanged();
        return true;
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
}

// Negative sizes are clamped to 0, so -5 becomes 0; a live document's store picks up the new size
// at once.
void EditorEngine::setFileBufferSize(int kib)
{
    m_fileBufferKiB = std::max(kib, 0);
    if (m_document)
        m_document->store()->setCacheKiB(m_fileBufferKiB);
}

void EditorEngine::setUndoRedoCount(int steps)
{
    m_undoSteps = std::max(steps, 0);
    if (m_document)
        m_document->setUndoSteps(m_undoSteps);
}

bool EditorEngine::CanUndo() const
{
    // This reports false while a job runs, matching Undo(), which refuseEdit() would refuse
    // anyway.
    return m_document && !m_job && m_document->canUndo();
}

bool EditorEngine::CanRedo() const
{
    return m_document && !m_job && m_document->canRedo();
}

bool EditorEngine::fail(const QString& message)
{
    m_lastError = message;
    return false;
}

std::shared_ptr<BlockStore> EditorEngine::newStore()
{
    // Store creation failures (for example an unwritable temp folder) are turned into a null
    // result plus lastError(), so callers only test for null.
    try {
        return BlockStore::create(m_tempDirectory, m_fileBufferKiB);
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
        return nullptr;
    }
}

bool EditorEngine::NewFile(int sampleRate, int channels)
{
    if (sampleRate < 1 || channels < 1)
        return fail(QStringLiteral("A new file needs a sample rate and at least one channel."));
    auto store = newStore();
    if (!store)
        return false;
    // Clearing m_sourcePcmBits below keeps a later WAV save from reusing the sample size of a
    // previously opened file.
    adopt(DocumentState::empty(std::move(store), sampleRate, channels), QString());
    m_fileInfo = formats::FileInfo();
    m_fileInfo.SampleRate = sampleRate;
    m_openWarning.clear();
    m_sourcePcmBits = 0;
    return true;
}

// Open uses a busy check instead of refuseEdit(), so it works with no document and while playing;
// the job gets an empty snapshot because the decoder fills its own store.
bool EditorEngine::Open(const QString& path)
{
    m_stopped = false;
    if (m_job)
        return fail(QString::fromUtf8(kBusyText));
    auto store = newStore();
    if (!store)
        return false;
    auto found = std::make_shared<FileOperations::OpenedFile>();
    // The worker fills the shared OpenedFile, and the owner reads it in the done callback only
    // after finished arrives. The lambda's copy of the pointer keeps it alive until then.
    startJob(QStringLiteral("Open"), DocumentState(), FileOperations::open(path, m_fileFormat, store, found),
             [this, path, found](OperationJob& job) {
                 if (!job.succeeded() || job.isCancelled())
                     return jobFailed(job,
                                      QStringLiteral("Opening %1 was stopped; the document is as it was.").arg(path));
                 adopt(job.takeResult(), path);
                 m_fileInfo = std::move(found->info);
                 m_openWarning = found->warning;
                 m_sourcePcmBits = found->sourcePcmBits;
                 return true;
             });
    return waitForOperation();
}

bool EditorEngine::Save(const QString& path, bool selectionOnly)
{
    m_stopped = false;
    if (!m_document)
        return fail(QString::fromUtf8(kNoDocumentText));
    if (m_job)
        return fail(QString::fromUtf8(kBusyText));
    formats::FileFormat format = m_fileFormat;
    // The format is a copy, so m_fileFormat is never changed here. When no bit depth was chosen
    // (bits 0) and the source was, say, 24-bit PCM, ChooseWaveFormat(rate, channels, 24) keeps
    // that size for this save.
    if (const formats::WaveSettings wave = format.wave(); wave.bits == 0 && m_sourcePcmBits != 0)
        format.ChooseWaveFormat(wave.sampleRate, wave.channels, m_sourcePcmBits);
    // Asking to save only the selection when nothing is selected counts as a whole save, so the
    // document then also takes the file name and is marked saved.
    const bool whole = !selectionOnly || !m_document->state().hasSelection();
    auto written = std::make_shared<formats::SaveResult>();
    startJob(QStringLiteral("Save"), m_document->state(),
             FileOperations::save(path, selectionOnly, format, m_fileInfo, written),
             [this, path, whole, written](OperationJob& job) {
                 // A stop that came after the file was complete still leaves it saved.
                 if (!job.succeeded())
                     return jobFailed(job, QStringLiteral("Saving was stopped; %1 was left as it was.").arg(path));
                 // Only a whole-document save renames the document and clears its modified state;
                 // a selection saved elsewhere leaves both as they were.
                 if (whole && m_document) {
                     m_document->setFileName(path);
                     m_fileInfo.Description = written->description;
                     m_fileInfo.SampleRate = written->sampleRate;
                     markSaved();
                 }
                 return true;
             });
    return waitForOperation();
}

bool EditorEngine::startFileClip(const QString& path, const QString& description, bool usesProgress,
                                 bool reportFailure, FileOperations::ClipUse use)
{
    m_stopped = false;
    if (refuseEdit())
        return false;
    // A missing file is caught here, so it fails at once rather than through the job.
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 does not exist.").arg(path));
    startJob(description, m_document->state(),
             FileOperations::withFileClip(path, m_fileFormat, usesProgress, std::move(use)),
             [this, reportFailure](OperationJob& job) { return finishEdit(job, reportFailure); });
    return true;
}

bool EditorEngine::PasteFromFile(const QString& path)
{
    // Failures are not signalled with operationFailed because the caller gets them from the return
    // value of waitForOperation().
    return startFileClip(path, QStringLiteral("Paste"), false, false,
                         [](const DocumentState& s, const Clip& clip, const EditOps::Progress&) {
                             return EditOps::paste(s, clip);
                         })
        && waitForOperation();
}

bool EditorEngine::MixFromFile(const QString& path, double documentPercent, double filePercent)
{
    // This returns as soon as the job starts, so a failure has to come later through
    // operationFailed (reportFailure true).
    return startFileClip(path, QStringLiteral("Mix"), true, true,
                         [documentPercent, filePercent](const DocumentState& s, const Clip& clip,
                                                        const EditOps::Progress& progress) {
                             return EditOps::mix(s, clip, documentPercent, filePercent, progress);
                         });
}

bool EditorEngine::waitForOperation()
{
    // The outcome is held locally because operationFinished() and stopOperation() move
    // m_jobOutcome out; the QPointer notices if the engine is destroyed during the nested loop.
    const std::shared_ptr<JobOutcome> outcome = m_jobOutcome;
    if (!outcome)
        return false;
    const QPointer<EditorEngine> self(this);
    QEventLoop loop;
    connect(this, &EditorEngine::OnEndOperation, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // OnEndOperation fires at the end of any job, so after each quit the loop rechecks its own
    // outcome instead of assuming its job ended.
    while (!outcome->ended && self) {
        if (loop.exec() == 0 || outcome->ended || !self)
            continue;
        // No event loop runs any more (the application is quitting): stop the work and take
        // its end here.
        if (m_job) {
            m_job->cancel();
            m_job->wait();
        }
        // Delivering posted meta-calls runs the queued finished notice, so operationFinished()
        // commits as usual. stopOperation() then acts only if the job is still set.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        stopOperation();
    }
    // An outcome ended by stopOperation() keeps ok false, so a stopped job returns false here.
    return self && outcome->ok;
}

void EditorEngine::adopt(DocumentState state, const QString& fileName)
{
    // Both ends are set to 0, so a new document starts with the cursor at frame 0 and nothing
    // selected.
    state.selStart = state.selEnd = 0;
    if (state.store)
        state.store->setCacheKiB(m_fileBufferKiB);
    replaceDocument(std::make_unique<Document>(std::move(state), fileName));
}

void EditorEngine::replaceDocument(std::unique_ptr<Document> document)
{
    // The running job is stopped first so its result can never be committed into the new document.
    stopOperation();
    closeDocument();
    m_document = std::move(document);
    m_document->setUndoSteps(m_undoSteps);
    // The clip moves into the new document's store, so the old scratch file goes now and no
    // block is shared between stores. Without room for it, the clip is dropped.
    try {
        for (Sequence& channel : m_clip.channels)
            channel = channel.adoptedBy(m_document->store());
    } catch (const std::exception& e) {
        m_clip = Clip();
        m_lastError = QString::fromStdString(e.what());
    }
    m_position.showAll();
    positionChanged();
}

void EditorEngine::stopOperation()
{
    if (!m_job)
        return;
    m_job.reset(); // cancels, joins, drops its notices
    // Raising the serial makes progress and finished lambdas still queued for the old job ignore
    // themselves.
    ++m_jobSerial;
    m_jobDone = nullptr;
    if (const std::shared_ptr<JobOutcome> outcome = std::move(m_jobOutcome))
        outcome->ended = true;
    m_stopped = true;
    m_lastError = QStringLiteral("The operation was stopped; nothing changed.");
    // Waiters are woken even though no done callback ran; their outcome is already marked ended.
    emit OnEndOperation();
}

bool EditorEngine::refuseEdit()
{
    // This returns true to refuse. fail() returns false, so !fail(...) both records the reason and
    // yields true.
    if (!m_document)
        return !fail(QString::fromLatin1(kNoDocumentText));
    if (m_job)
        return !fail(QString::fromLatin1(kBusyText));
    // State 2 is recording and refuses edits outright; state 1, playing, is only stopped.
    if (m_transport.State() == 2)
        return !fail(QString::fromLatin1(Transport::kRecordingText));
    // What is heard must be what is shown: an edit ends the playback of the old state.
    if (m_transport.State() == 1)
        m_transport.stop();
    return false;
}

bool EditorEngine::commit(DocumentState next, const QString& description)
{
    if (refuseEdit())
        return false;
    m_document->commit(std::move(next), description);
    // An undo or edit may shorten the document, so the view is refitted before observers hear of
    // the change.
    m_position.fitToLength();
    updateJournal();
    positionChanged();
    return true;
}

void EditorEngine::positionChanged()
{
    emit OnChangePosition();
}

void EditorEngine::visibleRangeChanged()
{
    emit viewChanged();
}

template <typename MakeState>
bool EditorEngine::edit(const QString& description, MakeState&& makeState)
{
    // The refusal is checked before makeState runs, so no work is done for an edit that would be
    // refused; commit() checks again.
    if (refuseEdit())
        return false;
    try {
        // An exception from the edit leaves the document untouched and becomes lastError().
        DocumentState next = makeState(m_document->state());
        return commit(std::move(next), description);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
}

// Follows the same steps as commit(): refit the view, update the journal, then notify.
bool EditorEngine::Undo()
{
    if (refuseEdit())
        return false;
    if (!m_document->undo())
        return fail(QStringLiteral("There is nothing to undo."));
    m_position.fitToLength();
    updateJournal();
    positionChanged();
    return true;
}

bool EditorEngine::Redo()
{
    if (refuseEdit())
        return false;
    if (!m_document->redo())
        return fail(QStringLiteral("There is nothing to redo."));
    m_position.fitToLength();
    updateJournal();
    positionChanged();
    return true;
}

bool EditorEngine::Copy()
{
    // Copy does not change the document, so it is allowed while a job runs or while recording.
    if (!m_document)
        return fail(QString::fromLatin1(kNoDocumentText));
    try {
        m_clip = EditOps::copy(m_document->state());
        return true;
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
}

bool EditorEngine::Cut()
{
    Clip taken;
    if (!edit(QStringLiteral("Cut"), [&](const DocumentState& s) { return EditOps::cut(s, &taken); }))
        return false;
    // The taken clip replaces m_clip only after the cut has committed, so a refused or failed cut
    // keeps the old clip.
    m_clip = std::move(taken);
    return true;
}

bool EditorEngine::Delete()
{
    return edit(QStringLiteral("Delete"), [](const DocumentState& s) { return EditOps::erase(s); });
}

bool EditorEngine::Paste()
{
    if (m_clip.empty())
        return fail(QStringLiteral("There is nothing to paste."));
    return PasteClip(m_clip);
}

bool EditorEngine::PasteClip(const Clip& clip)
{
    return edit(QStringLiteral("Paste"), [&](const DocumentState& s) { return EditOps::paste(s, clip); });
}

bool EditorEngine::InsertSilence(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        return fail(QStringLiteral("A silence cannot be shorter than nothing."));
    return edit(QStringLiteral("Insert Silence"), [&](const DocumentState& s) {
        // Integer arithmetic truncates: 1500 ms at 44100 Hz gives 66150 frames, while 1 ms gives
        // 44 frames, not 44.1. Zero milliseconds passes through as 0 frames.
        return EditOps::insertSilence(s, milliseconds * s.sampleRate / 1000);
    });
}

bool EditorEngine::Mix(double documentPercent, double clipPercent)
{
    if (m_clip.empty())
        return fail(QStringLiteral("There is nothing to mix."));
    return MixClip(m_clip, documentPercent, clipPercent);
}

bool EditorEngine::MixClip(const Clip& clip, double documentPercent, double clipPercent)
{
    // The clip is captured by value because the worker uses it after this call returns, when
    // m_clip may already have changed.
    return runOperation(QStringLiteral("Mix"), [clip, documentPercent, clipPercent](const DocumentState& s,
                                                                                   const EditOps::Progress& p) {
        return EditOps::mix(s, clip, documentPercent, clipPercent, p);
    });
}

bool EditorEngine::Reverse()
{
    return runOperation(QStringLiteral("Reverse"), [](const DocumentState& s, const EditOps::Progress& p) {
        return EditOps::reverse(s, p);
    });
}

bool EditorEngine::runOperation(const QString& description,
                                std::function<DocumentState(const DocumentState&, const EditOps::Progress&)> work)
{
    // refuseEdit() also stops playback, so the snapshot taken next is the state that was on
    // screen.
    if (refuseEdit())
        return false;
    startJob(description, m_document->state(), std::move(work),
             [this](OperationJob& job) { return finishEdit(job, true); });
    return true;
}

void EditorEngine::startJob(const QString& description, DocumentState snapshot,
                            std::function<DocumentState(const DocumentState&, const EditOps::Progress&)> work,
                            JobDone done)
{
    // Callers must already have refused when m_job is set: this overwrites the job, its callback
    // and its outcome without a check.
    m_job = std::make_unique<OperationJob>(std::move(snapshot), std::move(work));
    m_jobDescription = description;
    m_jobDone = std::move(done);
    m_jobOutcome = std::make_shared<JobOutcome>();
    m_stopped = false;
    const std::uint64_t serial = ++m_jobSerial;
    // Each lambda carries the serial current at start; a notice whose serial no longer matches
    // m_jobSerial is dropped.
    connect(m_job.get(), &OperationJob::progress, this, [this, serial](int percent) {
        if (serial == m_jobSerial)
            emit OnBlockOperation(qint16(percent));
    });
    // Finished is explicitly queued, so operationFinished() always runs on the owner thread
    // through the event loop.
    connect(m_job.get(), &common::WorkerJob::finished, this, [this, serial] { operationFinished(serial); },
            Qt::QueuedConnection);
    m_job->start();
}

bool EditorEngine::finishEdit(OperationJob& job, bool reportFailure)
{
    if (job.succeeded() && !job.isCancelled()) {
        // The commit can still be refused, for example when recording started while the job ran,
        // and then the result is lost.
        if (commit(job.takeResult(), m_jobDescription))
            return true;
        if (reportFailure)
            emit operationFailed(m_lastError);
        return false;
    }
    const bool failed = jobFailed(job, QStringLiteral("The operation was stopped; nothing changed."));
    // A job stopped by the user is not reported as a failure; only real errors reach
    // operationFailed.
    if (reportFailure && !m_stopped)
        emit operationFailed(m_lastError);
    return failed;
}

bool EditorEngine::jobFailed(OperationJob& job, const QString& stoppedText)
{
    // An empty job error means the job was cancelled, so the caller's stopped text is used; any
    // other error text is passed on as it is.
    m_stopped = job.error().isEmpty();
    return fail(m_stopped ? stoppedText : job.error());
}

void EditorEngine::cancelOperation()
{
    if (m_job)
        m_job->cancel();
}

void EditorEngine::operationFinished(std::uint64_t serial)
{
    if (serial != m_jobSerial || !m_job)
        return; // a job that was stopped and replaced
    // m_job is moved out before done() runs, so commit()'s refuseEdit() no longer sees this job as
    // busy.
    std::unique_ptr<OperationJob> job = std::move(m_job);
    const JobDone done = std::move(m_jobDone);
    const std::shared_ptr<JobOutcome> outcome = std::move(m_jobOutcome);
    outcome->ok = done(*job);
    outcome->ended = true;
    emit OnEndOperation();
}

bool EditorEngine::Play(int mode)
{
    if (!m_document)
        return fail(QString::fromLatin1(kNoDocumentText));
    if (mode != 1 && mode != 3)
        return fail(QStringLiteral("Play takes 1 (once) or 3 (loop)."));
    const DocumentState& state = m_document->state();
    // With no selection, playback runs from selStart to the end; for example, a cursor at 1000 in
    // a 5000-frame document plays frames 1000 to 5000.
    const FrameRange range = state.hasSelection() ? FrameRange{state.selStart, state.selEnd}
                                                  : FrameRange{state.selStart, state.length()};
    if (!m_transport.play(state, range, mode == 3))
        return fail(m_transport.lastError());
    return true;
}

bool EditorEngine::Record(int mode)
{
    if (!m_document)
        return fail(QString::fromLatin1(kNoDocumentText));
    if (mode != 1 && mode != 2)
        return fail(QStringLiteral("Record takes 1 (replace) or 2 (mix)."));
    if (m_job)
        return fail(QString::fromLatin1(kBusyText));
    const DocumentState& state = m_document->state();
    // The take is written into the document's own store, so its blocks can be placed without
    // copying.
    if (!m_transport.record(m_document->store(), state.sampleRate, state.channelCount()))
        return fail(m_transport.lastError());
    m_recordMode = mode;
    // The mode and selection are kept for takeEnded(), which places the take where the cursor was
    // when recording began.
    m_recordSelection = {state.selStart, state.selEnd};
    return true;
}

void EditorEngine::Stop()
{
    m_transport.stop();
}

bool EditorEngine::Pause()
{
    // On failure, fail() stores the transport's reason and the expression returns false.
    return m_transport.pause() || fail(m_transport.lastError());
}

bool EditorEngine::Continue()
{
    return m_transport.resume() || fail(m_transport.lastError());
}

void EditorEngine::takeEnded(const Clip& take, const QString& error)
{
    // A device error is reported, but whatever was recorded before it is still placed below.
    if (!error.isEmpty()) {
        m_lastError = error;
        emit operationFailed(error);
    }
    if (take.empty() || !m_document)
        return;
    // The take goes where the cursor and selection were when recording began.
    const FrameRange at = m_recordSelection;
    if (m_recordMode == 1) {
        // Replace mode restores the saved selection, clamped to the current length, and pastes the
        // take over it as one synchronous undo step.
        edit(QStringLiteral("Record"), [&](DocumentState s) {
            s.selStart = at.start;
            s.selEnd = at.end;
            s.clampSelection();
            return EditOps::paste(s, take);
        });
        return;
    }
    runOperation(QStringLiteral("Record"), [take, at](const DocumentState& state, const EditOps::Progress& progress) {
        DocumentState s = state;
        // Collapsing the selection to its start makes the mix run from the cursor for the take's
        // full length, with both inputs at 100 percent.
        s.selStart = s.selEnd = at.start;
        s.clampSelection();
        return EditOps::mix(s, take, 100, 100, progress);
    });
}

} // namespace audioeditor
