// Design note
// - The owner thread (the window's or the command's) owns m_listener and m_detached; every
//   call to the listener is posted to it and checks m_detached there, so a detached loop's
//   late notices are dropped where they arrive.
// - The worker owns the gauges and the count of finished tracks while the rip is in order.
//   In parallel, the worker reads and the encoding threads finish tracks; they share the
//   track table, the queue and the counters under one mutex (`lock`), the only lock, and post
//   "saved" notices while holding it, so those go out in track order.
// - A stop is the job's cancel flag; a failure of track k in parallel stops only the tracks
//   after k (those before it finish, as in a rip in order). Either way, what is left at the
//   end is what a rip in order leaves: the tracks reported saved, and the failed track as its
//   failure left it.

#include "ripper/RipLoop.h"

#include "ripper/Playlist.h"
#include "ripper/TrackToWav.h"

#include <QDir>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ripper {

namespace {

RipResult stopped()
{
    return {RipResult::End::Stopped, {}};
}

RipResult failed(RipError error)
{
    return {RipResult::End::Failed, std::move(error)};
}

} // namespace

RipLoop::RipLoop(RipJob job, RipLoopOptions options, QObject* parent)
    : common::WorkerJob(parent)
    , m_job(std::move(job))
    , m_options(options)
    , m_folder(m_job.folder)
{
    if (m_folder.endsWith(QLatin1Char('/')) || m_folder.endsWith(QDir::separator()))
        m_folder.chop(1);
}

RipLoop::~RipLoop()
{
    // The worker reads the job and the options: it ends before they go.
    m_detached = true;
    cancelAndJoin();
}

QString RipLoop::finalPath(const RipRow& row) const
{
    return m_folder + QLatin1Char('/') + row.name.trimmed();
}

void RipLoop::notify(std::function<void(Listener&)> call, bool paced)
{
    auto deliver = [this, call = std::move(call)] {
        if (!m_detached)
            call(m_listener);
    };
    if (paced)
        postAndWait(std::move(deliver));
    else
        post(std::move(deliver));
}

void RipLoop::setTrackGauge(int value)
{
    const int total = m_total > 0 ? m_done * 100 / m_total + value / m_total : 0;
    if (value == m_lastTrackGauge && total == m_lastTotalGauge)
        return;
    m_lastTrackGauge = value;
    m_lastTotalGauge = total;
    // Paced only in order: in parallel the encoding threads must never wait for the owner.
    notify(
        [value, total](Listener& l) {
            if (l.progress)
                l.progress(value, total);
        },
        m_options.paced && m_options.parallelJobs <= 1);
}

void RipLoop::run()
{
    for (const RipRow& row : m_job.rows)
        m_total += row.checked ? 1 : 0;
    const std::unique_ptr<EncoderSink> sink = makeSink(m_job, m_options.sink);
    RipResult result =
        m_options.parallelJobs > 1 && m_job.format != RipFormat::Wav ? ripInParallel(*sink) : ripInOrder(*sink);
    if (result.end == RipResult::End::Finished && m_job.createPlaylist && !writeRipPlaylist(m_folder, m_job.rows))
        result = failed({RipError::Kind::PlaylistFailed, {}, {}, m_folder + QStringLiteral("/Playlist.pls"), {}});
    notify([result](Listener& l) {
        if (l.ended)
            l.ended(result);
    });
}

std::optional<RipResult> RipLoop::readRow(const RipRow& row, const QString& work, int share,
                                          const std::function<bool()>& stop, const std::function<void(int)>& gauge)
{
    const TrackReadResult read = readTrackToWav(m_job.drive, {work, row.frames, row.start, share}, stop, gauge);
    const QString name = row.name.trimmed();
    switch (read) {
    case TrackReadResult::Complete:
        if (!stop())
            return std::nullopt;
        [[fallthrough]];
    case TrackReadResult::Stopped:
        // Only the file this rip was writing goes; an earlier file of the track's final name
        // stays unless the read itself was writing it.
        removeFileIfExists(work);
        return stopped();
    case TrackReadResult::ReadFailed:
        return failed({RipError::Kind::ReadFailed, row.caption, name, work, {}});
    case TrackReadResult::FileFailed:
        return failed({RipError::Kind::FileFailed, row.caption, name, work, {}});
    }
    return failed({RipError::Kind::ReadFailed, row.caption, name, work, {}});
}

RipResult RipLoop::ripInOrder(const EncoderSink& sink)
{
    const auto stop = [this] { return isCancelled(); };
    for (const RipRow& row : m_job.rows) {
        if (!row.checked)
            continue;
        if (isCancelled())
            return stopped();
        const QString label = QStringLiteral("Track ") + row.caption;
        notify([label](Listener& l) {
            if (l.trackStarted)
                l.trackStarted(label);
        });
        setTrackGauge(0);
        const QString final = finalPath(row);
        const QString work = sink.workPath(final);
        const auto gauge = [this](int value) { setTrackGauge(value); };
        if (std::optional<RipResult> end = readRow(row, work, sink.readShare(), stop, gauge))
            return *end;
        const SinkOutcome outcome = sink.finish({row, work, final}, gauge, stop);
        switch (outcome.end) {
        case SinkOutcome::End::Saved:
            break;
        case SinkOutcome::End::Stopped:
            return stopped();
        case SinkOutcome::End::Failed:
            return failed(outcome.error);
        }
        ++m_done;
        const QString caption = row.caption;
        notify([caption, final](Listener& l) {
            if (l.saved)
                l.saved(caption, final);
        });
    }
    return isCancelled() ? stopped() : RipResult{};
}

RipResult RipLoop::ripInParallel(const EncoderSink& sink)
{
    struct Slot {
        RipRow row;
        QString work, final;
        enum class State { Waiting, Queued, Saved, Stopped, Failed } state = State::Waiting;
        RipError error;
    };
    std::vector<Slot> tracks;
    for (const RipRow& row : m_job.rows)
        if (row.checked)
            tracks.push_back({row, sink.workPath(finalPath(row)), finalPath(row), Slot::State::Waiting, {}});

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::size_t> queue;
    int pending = 0; // read and not yet finished
    bool readingDone = false;
    std::size_t failedAt = tracks.size(); // the first track that failed
    std::size_t reported = 0; // tracks reported saved, in order

    // Under `lock`: a track after a failed one stops, as it would never have started.
    const auto abandoned = [&](std::size_t i) { return isCancelled() || i > failedAt; };
    const auto reportInOrder = [&] {
        while (reported < tracks.size() && tracks[reported].state == Slot::State::Saved) {
            const QString caption = tracks[reported].row.caption, final = tracks[reported].final;
            notify([caption, final](Listener& l) {
                if (l.saved)
                    l.saved(caption, final);
            });
            ++reported;
            ++m_done;
        }
    };
    const auto encoder = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return !queue.empty() || readingDone; });
            if (queue.empty())
                return;
            const std::size_t i = queue.front();
            queue.pop_front();
            guard.unlock();
            const SinkOutcome outcome = sink.finish({tracks[i].row, tracks[i].work, tracks[i].final}, {}, [&] {
                std::lock_guard inner(lock);
                return abandoned(i);
            });
            guard.lock();
            --pending;
            switch (outcome.end) {
            case SinkOutcome::End::Saved:
                tracks[i].state = Slot::State::Saved;
                break;
            case SinkOutcome::End::Stopped:
                tracks[i].state = Slot::State::Stopped;
                break;
            case SinkOutcome::End::Failed:
                tracks[i].state = Slot::State::Failed;
                tracks[i].error = outcome.error;
                failedAt = std::min(failedAt, i);
                break;
            }
            reportInOrder();
            changed.notify_all();
        }
    };

    const int encoders = std::max(1, m_options.parallelJobs);
    std::vector<std::thread> threads;
    for (int n = 0; n < encoders; ++n)
        threads.emplace_back(encoder);

    std::optional<RipResult> readEnd;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        {
            // No more tracks wait on the disk than there are encoders to take them.
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return pending < encoders || abandoned(i); });
            if (abandoned(i))
                break;
        }
        const QString label = QStringLiteral("Track ") + tracks[i].row.caption;
        notify([label](Listener& l) {
            if (l.trackStarted)
                l.trackStarted(label);
        });
        readEnd = readRow(
            tracks[i].row, tracks[i].work, sink.readShare(),
            [&] {
                std::lock_guard guard(lock);
                return abandoned(i);
            },
            [&](int value) {
                std::lock_guard guard(lock);
                setTrackGauge(value);
            });
        std::lock_guard guard(lock);
        if (readEnd) {
            if (readEnd->end == RipResult::End::Failed) {
                tracks[i].state = Slot::State::Failed;
                tracks[i].error = readEnd->error;
                failedAt = std::min(failedAt, i);
            }
            break;
        }
        tracks[i].state = Slot::State::Queued;
        queue.push_back(i);
        ++pending;
        changed.notify_all();
    }
    {
        std::lock_guard guard(lock);
        readingDone = true;
    }
    changed.notify_all();
    for (std::thread& t : threads)
        t.join();

    // What a rip in order would not have left: anything after the tracks reported saved (a
    // later track an encoder finished early), but the failed track as its failure left it.
    for (std::size_t i = reported; i < tracks.size(); ++i) {
        if (i == failedAt)
            continue;
        removeFileIfExists(tracks[i].work);
        if (tracks[i].state == Slot::State::Saved)
            removeFileIfExists(tracks[i].final);
    }
    if (failedAt < tracks.size())
        return failed(tracks[failedAt].error);
    if (isCancelled())
        return stopped();
    return {};
}

} // namespace ripper
