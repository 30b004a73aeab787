// Design note
// - The owner thread (the window's or the command's) owns m_listener and m_detached; every
//   call to the listener is posted to it and checks m_detached there, so a detached loop's
//   late notices are dropped where they arrive.
// - The worker owns the gauges and the count of finished tracks while the rip is in order.
//   In parallel, the worker reads and the encoding threads finish tracks; they share the
//   track table, the queue and the counters under one mutex (`lock`), the only lock, and post
//   "saved" notices while holding it, so those go out in track order. The pace (m_pace, the
//   current track's frames) belongs to the thread that reads, the worker, in both cases.
// - With checks (RipJob::checks), each track's report is filled by the thread that reads it
//   (the worker) before the track is queued, and joins m_saved when the track is reported saved:
//   in order on the worker, under `lock` in parallel. The AccurateRip lookup and the log follow
//   on the worker after every thread has ended, so they read m_saved alone.
// - With checks, the sums are computed on the thread that reads, on each chunk just read,
//   while the track's writer thread (readTrackToWav's) writes the chunk to the file: the
//   checksums ride on the core that would otherwise wait for the writing. The chunks are the
//   reads' own buffers (drive and verified reads alike take each read's buffer from a
//   ChunkPool), handed to the writer without a copy and reused once it has let go of them.
// - The reads (m_read, and paranoia's reader behind it with test and copy on a drive) belong to
//   the thread that reads, the worker; they are chosen as the rip starts and closed as it ends.
// - A stop is the job's cancel flag; a failure of track k in parallel stops only the tracks
//   after k (those before it finish, as in a rip in order). Either way, what is left at the
//   end is what a rip in order leaves: the tracks reported saved, and the failed track as its
//   failure left it.

#include "ripper/RipLoop.h"

#include "cdaudio/AccurateRip.h"
#include "cdaudio/ParanoiaReader.h"
#include "ripper/AccurateRipCheck.h"
#include "ripper/ChunkPool.h"
#include "ripper/CoverArt.h"
#include "ripper/CopyComparison.h"
#include "ripper/FolderLock.h"
#include "ripper/RipLog.h"
#include "ripper/OutputNames.h"
#include "ripper/Playlist.h"
#include "ripper/TemporaryOutput.h"
#include "ripper/TrackToWav.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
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

// The job with the names its files will really have, which the playlist then names too.
RipJob withOutputNames(RipJob job)
{
    job.rows = withDistinctNames(std::move(job.rows));
    return job;
}

} // namespace

RipLoop::RipLoop(RipJob job, RipLoopOptions options, QObject* parent)
    : common::WorkerJob(parent)
    , m_job(withOutputNames(std::move(job)))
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

void RipLoop::reportPace()
{
    m_pace->workDone(double(m_doneFrames) + double(m_currentFrames) * m_lastTrackGauge / 100.0, RipPace::Clock::now());
    const RipPaceReport report{m_pace->readSpeed(), m_pace->timeLeft()};
    notify([report](Listener& l) {
        if (l.pace)
            l.pace(report);
    });
}

void RipLoop::setTrackGauge(int value)
{
    const int total = m_total > 0 ? m_done * 100 / m_total + value / m_total : 0;
    if (value == m_lastTrackGauge && total == m_lastTotalGauge)
        return;
    m_lastTrackGauge = value;
    m_lastTotalGauge = total;
    reportPace();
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
    // Held until the playlist is written: the folder is this rip's until it has ended.
    const FolderLock lock(m_folder);
    if (lock.state() == FolderLock::State::Busy) {
        const RipResult refused = failed({RipError::Kind::FolderBusy, {}, {}, m_folder, {}});
        notify([refused](Listener& l) {
            if (l.ended)
                l.ended(refused);
        });
        return;
    }
    // What an earlier rip into this folder could not clear up (it was killed outright) goes
    // now that the folder is this rip's.
    if (lock.state() == FolderLock::State::Held)
        removeLeftTemporaries(m_folder, {"part", "convert"});
    std::int64_t jobFrames = 0;
    for (const RipRow& row : m_job.rows) {
        m_total += row.checked ? 1 : 0;
        jobFrames += row.checked ? row.frames : 0;
    }
    m_pace.emplace(jobFrames, RipPace::Clock::now());
    const std::unique_ptr<EncoderSink> sink = makeSink(m_job, m_options.sink);
    chooseReads();
    RipResult result =
        m_options.parallelJobs > 1 && m_job.format != RipFormat::Wav ? ripInParallel(*sink) : ripInOrder(*sink);
    if (result.end == RipResult::End::Finished && m_job.createPlaylist && !writeRipPlaylist(m_folder, m_job.rows))
        result = failed({RipError::Kind::PlaylistFailed, {}, {}, m_folder + QStringLiteral("/Playlist.pls"), {}});
    // The cover is a courtesy: a folder that takes no cover.jpg fails nothing.
    if (result.end == RipResult::End::Finished)
        writeCoverFile(m_folder, m_job.cover);
    m_paranoia.reset();
    result.readMethod = m_readMethod;
    if (m_job.checks.any()) {
        result.tracks = m_saved;
        // The lookup is bounded in time and never fails the rip; the log says what it came to.
        // A stopped or failed rip is not looked up: its log says which tracks it lacks. A STOP
        // during the lookup ends it at once; the files are all saved, so the rip has finished.
        if (m_job.checks.accurateRip && result.end == RipResult::End::Finished)
            result.accurateRipLookup = checkAccurately(m_job, result.tracks, [this] { return isCancelled(); });
        if (m_job.checks.log)
            writeRipLog(m_folder, m_job, result);
    }
    notify([result](Listener& l) {
        if (l.ended)
            l.ended(result);
    });
}

TrackAudioSpan RipLoop::audioSpan(const RipRow& row) const
{
    const int tracks = m_job.toc.lastTrack - m_job.toc.firstTrack + 1;
    const std::uint32_t leadOut = tracks > 0 && tracks < CD_TOC_ENTRIES ? tocEntryStart(m_job.toc.entries[tracks]) : 0;
    return {row.frames, row.start, m_job.checks.readOffset, leadOut};
}

void RipLoop::chooseReads()
{
    m_read = driveBlockReader(m_job.drive);
    const RipChecks& checks = m_job.checks;
    if (!checks.testAndCopy || checks.verifiedReadsDevice.isEmpty())
        return;
    std::string why;
    m_paranoia = cdaudio::ParanoiaReader::open(QFile::encodeName(checks.verifiedReadsDevice).toStdString(), &why);
    if (!m_paranoia) {
        // Test and copy still compares two plain readings; the log says so.
        m_readMethod = QStringLiteral("plain reads: ") + QString::fromStdString(why);
        return;
    }
    m_readMethod = QStringLiteral("verified reads");
    // Each read into a buffer of its own, which the writer thread may keep (ChunkPool).
    auto pool = std::make_shared<ChunkPool>(std::size_t(READ_CHUNK_FRAMES + 1) * CD_FRAME_BYTES);
    m_read = [this, pool](std::uint32_t start, std::uint32_t frames) -> BlockRead {
        frames = std::min<std::uint32_t>(frames, READ_CHUNK_FRAMES + 1);
        std::shared_ptr<std::uint8_t> buffer = pool->take();
        const std::uint32_t got = m_paranoia->read(start, frames, buffer.get());
        const std::uint8_t* data = buffer.get();
        return {data, got, std::size_t(got) * CD_FRAME_BYTES, std::move(buffer)};
    };
}

void RipLoop::addUnsettledWindows(const RipRow& row, std::vector<std::size_t>& windows)
{
    if (!m_paranoia || row.frames == 0)
        return;
    // A block holds the samples of the row from (block - start) x 588 - offset on.
    const std::int64_t firstSample = std::int64_t(row.start) * cdaudio::CD_SAMPLES_PER_FRAME + m_job.checks.readOffset;
    const std::int64_t windowSamples = std::int64_t(COMPARE_WINDOW_FRAMES) * cdaudio::CD_SAMPLES_PER_FRAME;
    const std::int64_t lastWindow = (std::int64_t(row.frames) - 1) / COMPARE_WINDOW_FRAMES;
    for (const std::uint32_t block : m_paranoia->takeUnsettledBlocks()) {
        const std::int64_t from = std::int64_t(block) * cdaudio::CD_SAMPLES_PER_FRAME - firstSample;
        for (std::int64_t sample : {from, from + cdaudio::CD_SAMPLES_PER_FRAME - 1}) {
            const std::int64_t window = sample < 0 ? -1 : sample / windowSamples;
            if (window >= 0 && window <= lastWindow)
                windows.push_back(std::size_t(window));
        }
    }
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
}

std::optional<RipResult> RipLoop::testRead(const RipRow& row, const std::function<bool()>& stop,
                                           const std::function<void(int)>& gauge, int share, WindowCrcs& test)
{
    std::uint32_t done = 0;
    const TrackAudioResult read = readTrackAudio(
        m_read, audioSpan(row), stop,
        [&test](const std::uint8_t* audio, std::size_t bytes) {
            test.add(audio, bytes);
            return true;
        },
        [&](std::uint32_t frames) {
            done += frames;
            gauge(int(std::int64_t(done) * share / std::max<std::uint32_t>(row.frames, 1)));
        });
    switch (read) {
    case TrackAudioResult::Complete:
        return std::nullopt;
    case TrackAudioResult::Stopped:
        return stopped();
    case TrackAudioResult::ReadFailed:
    case TrackAudioResult::ConsumerFailed:
        break;
    }
    return failed({RipError::Kind::ReadFailed, row.caption, row.name.trimmed(), finalPath(row), {}});
}

std::vector<std::size_t> RipLoop::rereadSuspicious(const RipRow& row, const WindowCrcs& copy,
                                                   std::vector<std::size_t> windows, const std::function<bool()>& stop)
{
    return unconfirmedWindows(copy, windows, [&](std::size_t w) -> std::optional<std::uint32_t> {
        const std::uint64_t first = std::uint64_t(w) * COMPARE_WINDOW_FRAMES;
        if (stop() || first >= row.frames)
            return std::nullopt;
        TrackAudioSpan span = audioSpan(row);
        span.start = row.start + std::uint32_t(first);
        span.frames = std::min<std::uint32_t>(COMPARE_WINDOW_FRAMES, row.frames - std::uint32_t(first));
        WindowCrcs again;
        const TrackAudioResult read = readTrackAudio(m_read, span, stop, [&again](const std::uint8_t* a, std::size_t n) {
            again.add(a, n);
            return true;
        });
        if (read != TrackAudioResult::Complete)
            return std::nullopt;
        return again.whole();
    });
}

std::optional<RipResult> RipLoop::readRow(const RipRow& row, const QString& final, const char* workSuffix,
                                          QString& work, int share, const std::function<bool()>& stop,
                                          const std::function<void(int)>& gauge, TrackReport& report)
{
    const QString name = row.name.trimmed();
    int why = 0;
    work = createTemporaryBeside(final, workSuffix, &why);
    if (work.isEmpty())
        return failed({why == ENAMETOOLONG ? RipError::Kind::NameTooLong : RipError::Kind::FileFailed, row.caption, name,
                       final, {}});
    m_currentFrames = row.frames;
    const RipChecks& checks = m_job.checks;
    std::optional<WindowCrcs> test;
    if (m_paranoia)
        m_paranoia->takeUnsettledBlocks(); // another row's
    if (checks.testAndCopy) {
        test.emplace();
        if (std::optional<RipResult> end = testRead(row, stop, gauge, share, *test)) {
            removeFileIfExists(work);
            return end;
        }
    }
    m_pace->readStarted(RipPace::Clock::now());
    const AccurateRipPlace place = accurateRipPlace(m_job.toc, row.tocIndex);
    cdaudio::TrackChecksums sums(std::uint64_t(row.frames) * cdaudio::CD_SAMPLES_PER_FRAME, place.first, place.last);
    WindowCrcs copy;
    std::function<void(const AudioChunk&)> audio;
    if (checks.any()) {
        // With test and copy the copy's windows carry its CRC: each byte goes through one CRC.
        const bool compare = test.has_value();
        audio = [&sums, &copy, compare](const AudioChunk& chunk) {
            if (compare) {
                copy.add(chunk.data, chunk.bytes);
                sums.addWithoutCrc(chunk.data, chunk.bytes);
            } else {
                sums.add(chunk.data, chunk.bytes);
            }
        };
    }
    const TrackAudioSpan span = audioSpan(row);
    const TrackReadResult read = readTrackToWav(
        m_read, {work, row.frames, row.start, share, span.readOffset, span.discEnd}, stop, gauge,
        [this](std::uint32_t frames) { m_pace->framesRead(frames, RipPace::Clock::now()); }, audio);
    switch (read) {
    case TrackReadResult::Complete:
        if (!stop()) {
            if (checks.any()) {
                report.caption = row.caption;
                report.file = final;
                report.frames = row.frames;
                report.copyCrc = test ? copy.whole() : sums.crc32();
                report.accurateRipV1 = sums.accurateRipV1();
                report.accurateRipV2 = sums.accurateRipV2();
                if (test) {
                    report.testCrc = test->whole();
                    std::vector<std::size_t> suspicious =
                        rereadSuspicious(row, copy, disagreeingWindows(*test, copy), stop);
                    addUnsettledWindows(row, suspicious);
                    report.testVerdict = copyVerdict(suspicious);
                }
            }
            return std::nullopt;
        }
        [[fallthrough]];
    case TrackReadResult::Stopped:
        removeFileIfExists(work);
        return stopped();
    case TrackReadResult::ReadFailed:
        return failed({RipError::Kind::ReadFailed, row.caption, name, final, {}});
    case TrackReadResult::FileFailed:
        return failed({RipError::Kind::FileFailed, row.caption, name, final, {}});
    case TrackReadResult::TooLongForWav:
        removeFileIfExists(work);
        return failed({RipError::Kind::TrackTooLong, row.caption, name, final, {}});
    }
    removeFileIfExists(work);
    return failed({RipError::Kind::ReadFailed, row.caption, name, final, {}});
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
        QString work;
        const auto gauge = [this](int value) { setTrackGauge(value); };
        TrackReport report;
        if (std::optional<RipResult> end =
                readRow(row, final, sink.workSuffix(), work, sink.readShare(), stop, gauge, report))
            return *end;
        const SinkOutcome outcome = sink.finish({row, work, final}, gauge, stop);
        switch (outcome.end) {
        case SinkOutcome::End::Saved:
            if (!moveOverFinal(outcome.ready, final))
                return failed({RipError::Kind::FileFailed, row.caption, row.name.trimmed(), final, {}});
            break;
        case SinkOutcome::End::Stopped:
            return stopped();
        case SinkOutcome::End::Failed:
            return failed(outcome.error);
        }
        ++m_done;
        m_doneFrames += row.frames;
        if (m_job.checks.any())
            m_saved.push_back(report);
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
        QString work, final, ready;
        TrackReport report;
        enum class State { Waiting, Queued, Saved, Stopped, Failed } state = State::Waiting;
        RipError error;
    };
    std::vector<Slot> tracks;
    for (const RipRow& row : m_job.rows)
        if (row.checked)
            tracks.push_back({row, {}, finalPath(row), {}, {}, Slot::State::Waiting, {}});

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::size_t> queue;
    int pending = 0; // read and not yet finished
    bool readingDone = false;
    std::size_t failedAt = tracks.size(); // the first track that failed
    std::size_t reported = 0; // tracks reported saved, in order

    // Under `lock`: a track after a failed one stops, as it would never have started.
    const auto abandoned = [&](std::size_t i) { return isCancelled() || i > failedAt; };
    // A track takes its final name only here, in order, so a stop or a failure of an earlier
    // track never leaves a later one having replaced a file already.
    const auto reportInOrder = [&] {
        while (reported < tracks.size() && tracks[reported].state == Slot::State::Saved) {
            Slot& slot = tracks[reported];
            if (!moveOverFinal(slot.ready, slot.final)) {
                slot.state = Slot::State::Failed;
                slot.error = {RipError::Kind::FileFailed, slot.row.caption, slot.row.name.trimmed(), slot.final, {}};
                failedAt = std::min(failedAt, reported);
                return;
            }
            const QString caption = slot.row.caption, final = slot.final;
            notify([caption, final](Listener& l) {
                if (l.saved)
                    l.saved(caption, final);
            });
            ++reported;
            ++m_done;
            m_doneFrames += slot.row.frames;
            if (m_job.checks.any())
                m_saved.push_back(slot.report);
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
                tracks[i].ready = outcome.ready;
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
            tracks[i].row, tracks[i].final, sink.workSuffix(), tracks[i].work, sink.readShare(),
            [&] {
                std::lock_guard guard(lock);
                return abandoned(i);
            },
            [&](int value) {
                std::lock_guard guard(lock);
                setTrackGauge(value);
            },
            tracks[i].report);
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

    // What a rip in order would not have left: a later track an encoder finished before the
    // failed or stopped one, still under its temporary name.
    for (std::size_t i = reported; i < tracks.size(); ++i)
        if (tracks[i].state == Slot::State::Saved)
            removeFileIfExists(tracks[i].ready);
    if (failedAt < tracks.size())
        return failed(tracks[failedAt].error);
    if (isCancelled())
        return stopped();
    return {};
}

} // namespace ripper
