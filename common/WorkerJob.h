#pragma once

// WorkerJob: one piece of long work (a rip, a burn, an erase, an effect over a whole file) run
// on a worker thread of its own, reporting back to the thread that owns the job object.
//
// The threading contract
// - The job object lives on one thread, its owner (the user-interface thread in the programs,
//   the main thread of a command-line run). start(), cancel(), isBusy() and wait() are called
//   there only.
// - run() executes on the worker. It must not touch widgets or ask the user anything; it
//   reports through post(), which queues a call to the owner thread. Posted calls arrive in
//   the order they were posted, and always before finished().
// - cancel() only raises a flag; run() looks at isCancelled() between units of work (a chunk,
//   a block) and returns early. Nothing is interrupted in the middle of a unit.
// - postAndWait() is post() that holds the worker until the owner has run the call (or the job
//   is cancelled): work that reports each unit so never runs ahead of what the owner has seen,
//   and a cancel() made while handling a notice takes effect before the next unit.
// - finished() is emitted on the owner thread once per start(), after every posted call of that
//   run, when the worker thread has ended. The job is idle again from that moment: a new
//   start() from a slot connected to finished() is allowed.
// - Destroying a busy job cancels it and waits for the worker; calls it had posted and that
//   did not run yet are dropped, and finished() is not emitted. Stale notices can therefore
//   never reach a window that is gone. A job whose run() uses members of its own class calls
//   cancelAndJoin() first thing in its destructor, so the worker has ended before they go.
// - run() must not let an exception escape; one that does is caught and reported as
//   failure() (then finished()), never allowed to end the program.
//
//   class Eraser : public common::WorkerJob {
//       Q_OBJECT
//   signals:
//       void progress(int percent);
//   protected:
//       void run() override {
//           for (int i = 1; i <= 100 && !isCancelled(); ++i) {
//               eraseSomeBlocks();
//               post([this, i] { emit progress(i); });
//           }
//       }
//   };
//   connect(&eraser, &Eraser::progress, gauge, &QProgressBar::setValue);
//   connect(&eraser, &common::WorkerJob::finished, window, &Window::eraseEnded);
//   eraser.start();

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace common {

class WorkerJob : public QObject {
    Q_OBJECT
public:
    explicit WorkerJob(QObject* parent = nullptr);
    ~WorkerJob() override;

    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Starts run() on a new worker thread. False, and nothing started, while a run is going.
    bool start();
    // Asks the running work to end at its next unit. Harmless when idle.
    void cancel();
    bool isBusy() const { return m_busy; }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // Blocks the owner thread until the worker has ended, delivering what it posts (in order)
    // while it waits, and finished() before returning. For command-line runs, tests, and a
    // cancelled job's last unit; a window never waits for whole work.
    void wait();

signals:
    void finished();
    // run() ended with an exception; the text names it.
    void failure(const QString& what);

protected:
    virtual void run() = 0;
    // From the worker: queues `call` to run on the owner thread, in order.
    void post(std::function<void()> call);
    // From the worker: post(), then waits until the owner thread has run `call` or the job has
    // been cancelled.
    void postAndWait(std::function<void()> call);
    // From a derived destructor, on the owner thread: cancels and waits for the worker to end.
    // What it posted is dropped with the object.
    void cancelAndJoin();

private:
    void workerMain();
    void ended();
    void wakeWorker(); // sets the cancel flag and wakes a worker held by postAndWait()

    std::thread m_worker;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_deliveryLock; // m_delivered
    std::condition_variable m_delivery; // m_delivered grew or the job was cancelled
    std::uint64_t m_delivered = 0; // the last call of postAndWait() the owner has run
    std::uint64_t m_awaited = 0; // worker only: the calls of postAndWait() so far
    bool m_busy = false; // owner thread only
    std::uint64_t m_runs = 0; // owner thread only: start() calls so far
};

} // namespace common
