// Design note
// - The owner thread owns m_busy and the std::thread handle; the worker only reads
//   m_cancelled. No lock is needed: the handle is joined on the owner thread only, after
//   the worker has posted its last call.
// - Every notice, the end included, is a queued meta-call on this object, so Qt delivers them
//   in posting order and removes those still waiting when the object is destroyed.

#include "common/WorkerJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <exception>

namespace common {

WorkerJob::WorkerJob(QObject* parent)
    : QObject(parent)
{
}

WorkerJob::~WorkerJob()
{
    m_cancelled = true;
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
    m_busy = true;
    m_worker = std::thread([this] { workerMain(); });
    return true;
}

void WorkerJob::cancel()
{
    if (m_busy)
        m_cancelled = true;
}

void WorkerJob::wait()
{
    if (!m_busy)
        return;
    if (m_worker.joinable())
        m_worker.join();
    // The worker has posted everything, its end included; hand it over now, in order.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
