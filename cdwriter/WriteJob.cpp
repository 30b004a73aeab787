/*
 * Runs one audio write, data write or erase on the worker and turns each step into a WriteEvent
 * that is posted back to the owner thread. run() reports the opening event, picks a path from the
 * setup's kind and passes that path's RunOutcome to finish(), which posts the matching ending
 * event. The audio path checks the track list and the disc, reopens every source and decodes it
 * once, either into a temporary cache or in a pass that keeps nothing, then gives the recorder one
 * read feed per track. The data path checks the sources, builds an image and gives the recorder a
 * single feed. During the write the recorder calls back through the WriteProgress overrides below,
 * and each call becomes an event as well.
 */
#include "cdwriter/WriteJob.h"

#include "cdwriter/CdAudioStream.h"
#include "cdwriter/DataDiscImage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace cdwriter {

namespace {

// Blocks decoded between two caching notices: ten seconds of sound.
constexpr int kCacheChunkBlocks = 750;

} // namespace

// The setup is moved in, so the run works on the job's own lists and settings.
WriteJob::WriteJob(Recorder* recorder, WriteJobSetup setup) : m_recorder(recorder), m_setup(std::move(setup)) {}

void WriteJob::report(WriteEvent event)
{
    // Every event, the progress callbacks' included, goes through here. The event is moved into
    // the lambda, so each posted call carries its own copy.
    post([this, event = std::move(event)] { emit writeEvent(event); });
}

void WriteJob::run()
{
    // Each of the three kinds below assigns this, so finish() receives the chosen path's result.
    RunOutcome outcome;
    switch (m_setup.kind) {
    case WriteJobSetup::WriteAudio:
        report(WriteEvent::of(WriteEvent::PreparingToWrite));
        outcome = writeAudio();
        break;
    case WriteJobSetup::WriteData:
        report(WriteEvent::of(WriteEvent::PreparingToWrite));
        outcome = writeData();
        break;
    // An erase opens with ErasingDisc instead of PreparingToWrite.
    case WriteJobSetup::Erase:
        report(WriteEvent::of(WriteEvent::ErasingDisc));
        outcome = eraseDisc();
        break;
    }
    // This is reached after every path, failures and cancellation included, so an ending event
    // always follows the path's other events.
    finish(outcome);
}

void WriteJob::finish(const RunOutcome& outcome)
{
    switch (outcome.kind) {
    case RunOutcome::Complete:
        // One outcome type serves all three paths, so Complete becomes EraseComplete or
        // WritingComplete according to the setup's kind.
        report(WriteEvent::ending(m_setup.kind == WriteJobSetup::Erase ? WriteEvent::EraseComplete : WriteEvent::WritingComplete,
                                  outcome.extended));
        break;
    case RunOutcome::Cancelled: report(WriteEvent::ending(WriteEvent::WritingCancelled, outcome.extended)); break;
    case RunOutcome::WriteError:
        // Write and device codes travel together, so device failures such as a missing disc arrive
        // through the same event.
        report(WriteEvent::writeError(outcome.writeError, outcome.deviceError, outcome.extended));
        break;
    }
}

// Only names the file and what went wrong with it. The caller still returns the failing outcome
// itself.
void WriteJob::fileError(int code, const QString& path)
{
    report(WriteEvent::trackFileError(code, path));
}

RunOutcome WriteJob::writeAudio()
{
    // This is a reference into m_setup, so the paths the feeds capture below come from the job's
    // own copy.
    std::vector<AudioTrackEntry>& tracks = m_setup.tracks;
    if (tracks.empty())
        return RunOutcome::failure(WriteErrorNoTracks);
    // A disc of more tracks than its table of contents can number is no disc a player reads.
    if (tracks.size() > std::size_t(kMaxAudioTracks))
        return RunOutcome::failure(WriteErrorInvalidFormat,
                                   QStringLiteral("%1 tracks; an audio CD holds at most %2").arg(tracks.size()).arg(kMaxAudioTracks));
    // The sum is kept in 64 bits, so many long tracks cannot wrap the total.
    std::int64_t total = 0;
    for (const AudioTrackEntry& track : tracks)
        total += track.blocks;
    // Known misfits end the run before anything is decoded, as a recorder would refuse them.
    const DiscInfo disc = m_recorder->disc();
    if (!disc.present)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    // A capacity of zero or less skips this check, so only a positive capacity can refuse the
    // compilation. For example, 360000 blocks against a capacity of 359849 fails here, and the
    // message carries both numbers.
    if (disc.capacityBlocks > 0 && total > disc.capacityBlocks)
        return RunOutcome::deviceFailure(DeviceErrorPastEnd,
                                         QStringLiteral("The compilation needs %1 blocks; the disc holds %2")
                                             .arg(total)
                                             .arg(disc.capacityBlocks));
    // The recorder's own outcome is returned unchanged, so its error kinds reach finish() exactly
    // as the recorder gave them.
    if (RunOutcome ready = m_recorder->checkReady(m_setup.settings); ready.kind != RunOutcome::Complete)
        return ready;

    // Every source is opened and measured again before the first block goes out, so a file
    // that vanished or changed since it was listed fails the run before the disc is touched.
    std::vector<std::unique_ptr<CdAudioStream>> streams;
    // openStreams() stops at the first bad track; streams already opened are freed when this
    // function returns.
    if (RunOutcome opened = openStreams(streams); opened.kind != RunOutcome::Complete)
        return opened;
    // Without a cache the recorder takes the blocks as they are decoded: a file damaged midway
    // would stop the write in the middle of the disc. Each is decoded once beforehand (the
    // cache's own decoding does the same check when it is on).
    if (!m_setup.cacheTracks) {
        // The check pass reads each stream to its end. The streams are therefore dropped and
        // opened again so the write starts from the first block, and reopening checks each file
        // against its listing once more.
        if (RunOutcome checked = decodeEveryTrack(streams); checked.kind != RunOutcome::Complete)
            return checked;
        streams.clear();
        if (RunOutcome opened = openStreams(streams); opened.kind != RunOutcome::Complete)
            return opened;
    }

    // One feed per track, in track order. The read function is set in the branch below and the
    // remaining fields after it.
    std::vector<AudioTrackFeed> feeds(tracks.size());
    // The feeds' read lambdas hold raw pointers into cacheFiles, so the folder and its files must
    // outlive the recorder's writeAudio() call below. They are released when this function
    // returns.
    std::unique_ptr<QTemporaryDir> cacheDir;
    std::vector<std::unique_ptr<QFile>> cacheFiles;
    if (m_setup.cacheTracks) {
        cacheDir = std::make_unique<QTemporaryDir>();
        if (!cacheDir->isValid())
            return RunOutcome::failure(WriteErrorReadBuffer, cacheDir->errorString());
        // One buffer of kCacheChunkBlocks blocks is reused for every chunk of every track.
        std::vector<std::uint8_t> buffer(std::size_t(kCacheChunkBlocks) * kCdBlockBytes);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const int blocks = tracks[i].blocks;
            // Track numbers in events start at 1.
            report(WriteEvent::cachingTrack(int(i + 1), blocks));
            auto file = std::make_unique<QFile>(cacheDir->filePath(QStringLiteral("track%1.pcm").arg(i + 1)));
            if (!file->open(QIODevice::ReadWrite)) {
                fileError(FileErrorBuffer, tracks[i].path);
                return RunOutcome::failure(WriteErrorReadBuffer, file->errorString());
            }
            // Reads go in chunks: for example, 1800 blocks are read as 750, 750 and 300.
            // Cancellation is checked before each chunk, so a cancel ends the caching within one
            // chunk.
            for (int done = 0; done < blocks;) {
                if (isCancelled())
                    return RunOutcome::cancelled();
                const int count = std::min(kCacheChunkBlocks, blocks - done);
                // A decoding failure is reported as a read error on the source; a failed write to
                // the cache is reported as a buffer error.
                if (!streams[i]->readBlocks(buffer.data(), count)) {
                    fileError(FileErrorRead, tracks[i].path);
                    return RunOutcome::failure(WriteErrorFile, streams[i]->errorString());
                }
                const qint64 bytes = qint64(count) * kCdBlockBytes;
                if (file->write(reinterpret_cast<const char*>(buffer.data()), bytes) != bytes) {
                    fileError(FileErrorBuffer, tracks[i].path);
                    return RunOutcome::failure(WriteErrorReadBuffer, file->errorString());
                }
                done += count;
                report(WriteEvent::cachingTrackStatus(done));
            }
            // The cache file is rewound so its feed reads from the first block. The decoder is
            // freed once the track sits in the cache.
            file->seek(0);
            streams[i].reset();
            QFile* raw = file.get();
            // Each call reads exactly count whole blocks. A short read is reported against the
            // source track's path, not the cache file's.
            feeds[i].read = [this, raw, path = tracks[i].path](std::uint8_t* bytes, int count) {
                const qint64 want = qint64(count) * kCdBlockBytes;
                if (raw->read(reinterpret_cast<char*>(bytes), want) == want)
                    return true;
                fileError(FileErrorBuffer, path);
                return false;
            };
            // The pointer taken above stays valid after this move, because the QFile object itself
            // does not move.
            cacheFiles.push_back(std::move(file));
        }
    } else {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            CdAudioStream* stream = streams[i].get();
            // Without a cache each feed decodes on demand from the reopened stream, which
            // `streams` keeps alive until this function returns.
            feeds[i].read = [this, stream, path = tracks[i].path](std::uint8_t* bytes, int count) {
                if (stream->readBlocks(bytes, count))
                    return true;
                fileError(FileErrorRead, path);
                return false;
            };
        }
    }
    // These fields are shared by both branches.
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        feeds[i].blocks = tracks[i].blocks;
        feeds[i].title = tracks[i].title;
        feeds[i].performer = tracks[i].performer;
    }
    // *this is the WriteProgress sink the recorder uses for cancellation checks and progress
    // callbacks.
    return m_recorder->writeAudio(feeds, m_setup.settings, *this);
}

RunOutcome WriteJob::openStreams(std::vector<std::unique_ptr<CdAudioStream>>& streams)
{
    for (const AudioTrackEntry& track : m_setup.tracks) {
        QString error;
        const QFileInfo now(track.path);
        // A file counts as unchanged only when both its size and its modification time match the
        // listing.
        const bool unchanged = now.size() == track.fileSize && now.lastModified() == track.modified;
        // An unchanged file passes its listed input frame count on; otherwise -1 is passed in its
        // place.
        std::unique_ptr<PcmInput> input = openPcmInput(track.path, &error, unchanged ? track.inputFrames : -1);
        if (!input) {
            fileError(FileErrorOpen, track.path);
            return RunOutcome::failure(WriteErrorFile, error);
        }
        auto stream = std::make_unique<CdAudioStream>(std::move(input));
        // Even a file that opens fails when its frame count differs from the listing or the stream
        // already holds an error. Both cases are reported as "changed".
        if (stream->frames() != track.frames || !stream->errorString().isEmpty()) {
            fileError(FileErrorRead, track.path);
            return RunOutcome::failure(WriteErrorFile, QStringLiteral("%1 changed since it was added").arg(track.path));
        }
        // Streams are pushed in track order, so streams[i] belongs to tracks[i].
        streams.push_back(std::move(stream));
    }
    return RunOutcome::complete();
}

RunOutcome WriteJob::decodeEveryTrack(std::vector<std::unique_ptr<CdAudioStream>>& streams)
{
    std::vector<std::uint8_t> buffer(std::size_t(kCacheChunkBlocks) * kCdBlockBytes);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // The loop runs over the track's listed block count, in the same chunks as the cache.
        const int blocks = m_setup.tracks[i].blocks;
        for (int done = 0; done < blocks;) {
            if (isCancelled())
                return RunOutcome::cancelled();
            const int count = std::min(kCacheChunkBlocks, blocks - done);
            if (!streams[i]->readBlocks(buffer.data(), count)) {
                fileError(FileErrorRead, m_setup.tracks[i].path);
                // The message names the file and carries the decoder's own error.
                return RunOutcome::failure(WriteErrorFile, QStringLiteral("%1 is damaged: %2")
                                                               .arg(m_setup.tracks[i].path, streams[i]->errorString()));
            }
            done += count;
        }
    }
    return RunOutcome::complete();
}

RunOutcome WriteJob::writeData()
{
    // An empty file list reuses the no-tracks error.
    if (m_setup.files.empty())
        return RunOutcome::failure(WriteErrorNoTracks);
    // A source that vanished since it was listed fails before the disc is touched.
    for (const IsoFileEntry& file : m_setup.files) {
        // Each source is only opened for reading and closed at the end of the iteration; nothing
        // is read from it here.
        QFile source(file.sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            fileError(FileErrorOpen, file.sourcePath);
            return RunOutcome::failure(WriteErrorFile, source.errorString());
        }
    }
    if (RunOutcome ready = m_recorder->checkReady(m_setup.settings); ready.kind != RunOutcome::Complete)
        return ready;
    QString error;
    // The readiness check comes before the image, and the disc check after it, because the
    // capacity comparison needs the image's block count.
    std::unique_ptr<DataDiscImage> image = DataDiscImage::create(m_setup.files, false, &error);
    if (!image)
        return RunOutcome::failure(WriteErrorInvalidFormat, error);
    const DiscInfo disc = m_recorder->disc();
    if (!disc.present)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    // The same rule as for audio applies: only a positive capacity is compared.
    if (disc.capacityBlocks > 0 && image->blocks() > disc.capacityBlocks)
        return RunOutcome::deviceFailure(DeviceErrorPastEnd,
                                         QStringLiteral("The image needs %1 blocks; the disc holds %2")
                                             .arg(image->blocks())
                                             .arg(disc.capacityBlocks));
    DataTrackFeed feed;
    // The image's block count is narrowed to int for the feed.
    feed.blocks = int(image->blocks());
    feed.source = image->source();
    return m_recorder->writeData(feed, m_setup.settings, *this);
}

RunOutcome WriteJob::eraseDisc()
{
    // An erase makes no disc check of its own; the recorder's outcome is returned unchanged.
    return m_recorder->erase(m_setup.quickErase);
}

void WriteJob::trackStarted(int track, int blocks)
{
    // The WriteProgress callbacks run on the worker, inside the recorder's write, and each is only
    // turned into a posted event.
    report(WriteEvent::trackWriteStart(track, blocks));
}

void WriteJob::trackProgress(int track, int blocksWritten, int deviceBufferPercent)
{
    report(WriteEvent::trackWriteStatus(track, blocksWritten, deviceBufferPercent));
}

void WriteJob::trackClosing(int track)
{
    report(WriteEvent::closingTrack(track));
}

void WriteJob::discClosing()
{
    report(WriteEvent::of(WriteEvent::ClosingDisc));
}

} // namespace cdwriter
