#include "audioeditor/OperationJob.h"

#include <chrono>

namespace audioeditor {

namespace {
// A new percentage goes out at once; the same one again after a tenth of a second, so a long
// operation still shows ten signs of life a second.
constexpr std::chrono::milliseconds kHeartbeat(100);
} // namespace

OperationJob::OperationJob(DocumentState snapshot, Work work, QObject* parent)
    : common::WorkerJob(parent), m_snapshot(std::move(snapshot)), m_work(std::move(work))
{
}

OperationJob::~OperationJob()
{
    cancelAndJoin();
}

void OperationJob::run()
{
    using Clock = std::chrono::steady_clock;
    int last = -1;
    Clock::time_point lastPosted;
    const EditOps::Progress report = [this, &last, &lastPosted](int percent) {
        if (isCancelled())
            return false;
        const Clock::time_point now = Clock::now();
        if (percent != last || now - lastPosted >= kHeartbeat) {
            last = percent;
            lastPosted = now;
            // The worker waits until the owner has seen it: a stop asked while the owner handles
            // this notice ends the work before its next block, never after it ran ahead.
            postAndWait([this, percent] { emit progress(percent); });
        }
        return !isCancelled();
    };
    try {
        m_result = m_work(m_snapshot, report);
    } catch (const EditOps::Cancelled&) {
        m_result.reset();
    } catch (const std::exception& e) {
        m_result.reset();
        m_error = QString::fromStdString(e.what());
    }
    m_snapshot = DocumentState(); // its blocks go now, not when the job object does
}

} // namespace audioeditor
