#pragma once

// OperationJob: one long edit (a mix, a reverse, an effect over the selection) computed on a
// snapshot of the document on a worker thread. The job never touches the document: it hands
// back the finished state, and the engine commits it on the owner thread.
//
//   auto job = std::make_unique<OperationJob>(doc.state(), [](const DocumentState& s, const Progress& p) {
//       return EditOps::reverse(s, p);
//   });
//   connect(job.get(), &OperationJob::progress, ...);   // percent, owner thread
//   connect(job.get(), &common::WorkerJob::finished, ...); // then result() / error()
//   job->start();
//
// Design note (threads): the snapshot, the work and the outcome (result, error, cancelled) are
// written by the worker only, and read by the owner only after finished(), which WorkerJob
// emits once the worker has been joined; no lock is needed. Progress goes out with
// postAndWait(), one notice per new percentage and at least one a tenth of a second while the
// work reports, so the owner thread sees them in order, ten a second or more, never a flood;
// the worker never runs ahead of what the owner has seen, so a cancel() made while handling a
// notice ends the work before its next block.
// The snapshot may be empty (a file being opened has no document yet); a work that produces no
// new document (a save) returns an empty state, and its owner reads succeeded() only.
// The engine numbers its jobs and drops a finished job that is not its current one; destroying
// a busy job cancels it and drops what it had posted (WorkerJob's rule).

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/effects/EditOps.h"
#include "common/WorkerJob.h"

#include <functional>
#include <optional>

namespace audioeditor {

class OperationJob : public common::WorkerJob {
    Q_OBJECT
public:
    using Work = std::function<DocumentState(const DocumentState&, const EditOps::Progress&)>;

    OperationJob(DocumentState snapshot, Work work, QObject* parent = nullptr);
    ~OperationJob() override;

    // After finished(), owner thread: the new state when the work succeeded.
    bool succeeded() const { return m_result.has_value(); }
    DocumentState takeResult() { return std::move(*m_result); }
    // After finished(): why it failed (empty when it succeeded or was cancelled).
    const QString& error() const { return m_error; }

signals:
    void progress(int percent);

protected:
    void run() override;

private:
    DocumentState m_snapshot;
    Work m_work;
    std::optional<DocumentState> m_result;
    QString m_error;
};

} // namespace audioeditor
