// Design note
// - The owner thread (the one the writer lives on) calls Run(), Stop() and isBusy(); Run()
//   prepares the conversion there and starts the worker, which encodes one block at a time
//   until the stream ends, fails or the writer goes. The encoder, m_lastPercent, m_failure
//   and m_failed belong to the worker while it runs and to the owner before and after: the
//   start and the end of the worker order them, no lock is needed. m_stopRequested and the
//   pause are atomics the owner may change at any time.
// - progress is posted per block; done or error follow from WorkerJob::finished(), after
//   every progress and once the writer is idle again. A destroyed writer's notices are
//   dropped with it (WorkerJob).

#include "oggenc/VorbisOut1.h"

#include "oggenc/WaveIn1.h"

#include <chrono>
#include <thread>

TVorbisOut::TVorbisOut(QObject* parent) : common::WorkerJob(parent)
{
    connect(this, &common::WorkerJob::finished, this, &TVorbisOut::ended);
}

TVorbisOut::~TVorbisOut()
{
    // The worker uses the encoder: it ends (removing the unfinished output) before the encoder goes.
    cancelAndJoin();
    m_encoder.end(false);
}

QString TVorbisOut::Run()
{
    if (isBusy())
        return QStringLiteral("Component is buisy");
    if (!m_input)
        return QStringLiteral("Input is not assigned");
    oggenc::VorbisSettings settings;
    settings.quality = m_quality;
    settings.serial = m_serial;
    settings.title = m_title;
    settings.artist = m_artist;
    settings.album = m_album;
    settings.genre = m_genre;
    if (QString failure = m_encoder.begin(*m_input, m_fileName, settings); !failure.isEmpty())
        return failure;
    m_stopRequested = false;
    m_lastPercent = 0;
    m_failed = false;
    m_failure.clear();
    start();
    return {};
}

void TVorbisOut::Stop()
{
    m_stopRequested = true;
}

void TVorbisOut::run()
{
    for (;;) {
        if (const int pause = m_pauseMs; pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        if (isCancelled()) {
            m_encoder.end(false);
            return;
        }
        const int percent = m_encoder.percent();
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            post([this, percent] { emit progress(percent); });
        }
        switch (m_encoder.encodeBlock(m_stopRequested)) {
        case oggenc::VorbisFileEncoder::Step::More:
            continue;
        case oggenc::VorbisFileEncoder::Step::Finished:
            m_encoder.end(true);
            return;
        case oggenc::VorbisFileEncoder::Step::Failed:
            m_failure = m_encoder.failure();
            m_failed = true;
            m_encoder.end(false);
            return;
        }
    }
}

void TVorbisOut::ended()
{
    if (isCancelled())
        return;
    if (m_failed)
        emit error(m_failure);
    else
        emit done();
}
