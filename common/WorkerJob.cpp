// Design note
// - The owner thread owns m_busy and the std::thread handle; the worker only reads
//   m_cancelled. No lock is needed: the handle is joined on the owner thread only, after
//   the worker has posted its last call.
// - Every notice, the end included, is a queued meta-call on this object, so Qt delivers them
//   in posting order and removes those still waiting when the object is destroyed.
// - postAndWait(): the worker waits on m_delivery until the owner has run its call
//   (m_delivered, under m_deliveryLock) or m_cancelled is set; cancel() and the destructor
//   take the lock before they wake it, so the wake-up cannot slip between test and wait.
//   wait() therefore delivers while it waits instead of only joining.

#include "common/WorkerJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <chrono>
#include <exception>

namespace common {

WorkerJob::WorkerJob(QObject* parent) : QObject(parent) {}

WorkerJob::~WorkerJob()
{
    cancelAndJoin();
}

void WorkerJob::cancelAndJoin()
{
    wakeWorker();
    if (m_worker.joinable())
        m_worker.join();
}

bool WorkerJob::start()
{
    if (m_busy)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    m_cancelled = false;
    m_awaited = 0;
    m_delivered = 0;
    ++m_runs;
    m_busy = true;
    m_worker = std::thread([this] { workerMain(); });
    return true;
}

void WorkerJob::cancel()
{
    if (m_busy)
        wakeWorker();
}

void WorkerJob::wakeWorker()
{
    {
        std::lock_guard guard(m_deliveryLock);
        m_cancelled = true;
    }
    m_delivery.notify_all();
}

void WorkerJob::wait()
{
    // Hands over what the worker posts, in order, until its end has been delivered; a worker
    // held by postAndWait() goes on as soon as its call has run.
    const std::uint64_t run = m_runs;
    while (m_busy && m_runs == run) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (m_busy && m_runs == run)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WorkerJob::postAndWait(std::function<void()> call)
{
    const std::uint64_t number = ++m_awaited;
    post([this, number, call = std::move(call)] {
        call();
        {
            std::lock_guard guard(m_deliveryLock);
            m_delivered = number;
        }
        m_delivery.notify_all();
    });
    std::unique_lock guard(m_deliveryLock);
    m_delivery.wait(guard, [this, number] { return m_delivered >= number || isCancelled(); });
}

void WorkerJob::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void WorkerJob::workerMain()
{
    QString what;
    try {
        run();
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
        if (what.isEmpty())
            what = QStringLiteral("unexpected error");
    } catch (...) {
        what = QStringLiteral("unexpected error");
    }
    if (!what.isEmpty())
        post([this, what] { emit failure(what); });
    post([this] { ended(); });
}

void WorkerJob::ended()
{
    if (m_worker.joinable())
        m_worker.join();
    m_busy = false;
    emit finished();
}

} // namespace common
