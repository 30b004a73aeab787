/*
 * Runs one rip at a time for its owner. begin() retires any earlier RipLoop, wires the new loop's
 * five notices to the engine's signals and resets the gauges; Rip_now() starts the loop, and
 * stop() sets a flag and cancels it. The loop's end comes back through ended(), which emits
 * finished only while m_active is set, so each begin() yields at most one finished. begin() must
 * come before Rip_now(), which does nothing without an active loop.
 */
#include "ripper/RipEngine.h"

#include <QDir>

namespace ripper {

RipEngine::RipEngine(QObject* parent) : QObject(parent) {}

RipEngine::~RipEngine()
{
    // Unlike retireLoop(), the destructor does not wait for the worker before the loop is
    // destroyed.
    if (m_loop) {
        m_loop->detach();
        m_loop->cancel();
    }
}

void RipEngine::retireLoop()
{
    if (!m_loop)
        return;
    m_loop->detach();
    m_loop->cancel();
    // At most one chunk or block: the worker sees the flag before its next one. Nothing it
    // still posts reaches this engine.
    m_loop->wait();
    // Later: this may run inside one of the loop's own notices.
    m_loop.release()->deleteLater();
}

void RipEngine::begin(RipJob job)
{
    retireLoop();
    m_folder = job.folder;
    if (m_folder.endsWith(QLatin1Char('/')) || m_folder.endsWith(QDir::separator()))
        m_folder.chop(1);
    m_loop = std::make_unique<RipLoop>(std::move(job), m_options);
    m_loop->setListener({
        [this](const QString& label) { emit trackStarted(label); },
        [this](int track, int total) {
            m_trackGauge = track;
            m_totalGauge = total;
            emit progressChanged(track, total);
        },
        [this](const QString& caption, const QString& path) { emit trackSaved(caption, path); },
        [this](const RipResult& result) { ended(result); },
        [this](const RipPaceReport& pace) { emit paceChanged(pace); },
    });
    m_active = true;
    m_stop = false;
    m_trackGauge = 0;
    m_totalGauge = 0;
    emit progressChanged(0, 0);
    emit paceChanged({});
}

void RipEngine::Rip_now()
{
    if (!m_active || !m_loop || m_loop->isBusy())
        return;
    // A stop() that came before the loop started ends the rip as Stopped without starting the
    // worker.
    if (m_stop) {
        ended({RipResult::End::Stopped, {}});
        return;
    }
    m_loop->start();
}

void RipEngine::stop()
{
    m_stop = true;
    if (m_loop)
        m_loop->cancel();
}

void RipEngine::wait()
{
    if (m_loop)
        m_loop->wait();
}

void RipEngine::ended(const RipResult& result)
{
    if (!m_active)
        return;
    m_active = false;
    emit finished(result);
}

} // namespace ripper
