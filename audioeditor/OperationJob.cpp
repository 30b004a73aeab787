#include "audioeditor/OperationJob.h"

namespace audioeditor {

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
    int last = -1;
    const EditOps::Progress report = [this, &last](int percent) {
        if (isCancelled())
            return false;
        if (percent != last) {
            last = percent;
            post([this, percent] { emit progress(percent); });
        }
        return true;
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
