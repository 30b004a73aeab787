// Design note
// - The owner thread (the one the writer lives on) calls Run(), Stop() and isBusy(); the worker
//   thread, started by the first Run() and kept until the writer goes, encodes one block at a
//   time.
// - m_block is held around each block's work and around Run()'s preparation, so the encoder and
//   its files are never touched by both threads at once; m_control guards m_running and
//   m_quit and is only ever taken inside m_block or alone (lock order: m_block, then
//   m_control). m_stopRequested is an atomic flag read before each block.
// - Notices are queued calls on this object: they arrive in order on the owner thread, and
//   those still waiting when the writer is destroyed are dropped with it.

#include "oggenc/VorbisOut1.h"

#include "oggenc/WaveIn1.h"

#include <QMetaObject>

#include <chrono>

TVorbisOut::TVorbisOut(QObject* parent) : QObject(parent) {}

TVorbisOut::~TVorbisOut()
{
    {
        std::lock_guard guard(m_control);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // A conversion cut short by the writer's end leaves nothing behind.
    std::lock_guard block(m_block);
    if (m_encoder.isActive())
        endConversion(false);
}

bool TVorbisOut::isBusy() const
{
    std::lock_guard guard(m_control);
    return m_running;
}

QString TVorbisOut::Run()
{
    std::lock_guard block(m_block);
    if (isBusy())
        return QStringLiteral("Component is buisy");
    if (!m_input)
        return QStringLiteral("Input is not assigned");
    if (QString failure = prepare(); !failure.isEmpty())
        return failure;
    m_stopRequested = false;
    m_lastPercent = 0;
    {
        std::lock_guard guard(m_control);
        m_running = true;
    }
    if (!m_worker.joinable())
        m_worker = std::thread([this] { workerLoop(); });
    m_wake.notify_all();
    return {};
}

void TVorbisOut::Stop()
{
    m_stopRequested = true;
}

QString TVorbisOut::prepare()
{
    const oggenc::VorbisSettings settings{m_quality, m_serial, m_title, m_artist, m_album, m_genre};
    return m_encoder.begin(*m_input, m_fileName, settings);
}

void TVorbisOut::workerLoop()
{
    for (;;) {
        {
            std::unique_lock guard(m_control);
            m_wake.wait(guard, [this] { return m_quit || m_running; });
            if (m_quit)
                return;
        }
        if (m_pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));

        std::lock_guard block(m_block);
        {
            std::lock_guard guard(m_control);
            if (m_quit)
                return; // the destructor removes the unfinished output
        }
        switch (encodeBlock()) {
        case BlockResult::More:
            break;
        case BlockResult::Finished:
            endConversion(true);
            post([this] { emit done(); });
            break;
        case BlockResult::Failed:
            endConversion(false);
            post([this, message = m_failure] { emit error(message); });
            break;
        }
    }
}

TVorbisOut::BlockResult TVorbisOut::encodeBlock()
{
    const int percent = m_encoder.percent();
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        post([this, percent] { emit progress(percent); });
    }
    switch (m_encoder.encodeBlock(m_stopRequested)) {
    case oggenc::VorbisFileEncoder::Step::More:
        return BlockResult::More;
    case oggenc::VorbisFileEncoder::Step::Finished:
        return BlockResult::Finished;
    case oggenc::VorbisFileEncoder::Step::Failed:
        break;
    }
    m_failure = m_encoder.failure();
    return BlockResult::Failed;
}

// Closes the output and the input; an output that is not kept is removed. Then the writer is
// idle.
void TVorbisOut::endConversion(bool keepOutput)
{
    m_encoder.end(keepOutput);
    std::lock_guard guard(m_control);
    m_running = false;
}

void TVorbisOut::post(std::function<void()> notify)
{
    QMetaObject::invokeMethod(this, std::move(notify), Qt::QueuedConnection);
}
