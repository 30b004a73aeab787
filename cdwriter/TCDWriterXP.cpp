/*
 * Presents the machine's recorders, an audio track list and a data-disc file list as one Qt
 * object, and starts write and erase runs on the active recorder. TCDWriterXPPrivate holds all of
 * the state. While `running` is true, the lists and the active device cannot change and no second
 * run can start. startJob copies the current settings into a WriteJobSetup and creates a WriteJob
 * whose events pass through deliver() and come back out as signals; the event that ends the run
 * clears `running`. Track positions given and reported here count from 1.
 */
#include "cdwriter/TCDWriterXP.h"

#include "cdwriter/Compilation.h"
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/RecorderList.h"
#include "cdwriter/WriteJob.h"

#include <QFileInfo>

#include <algorithm>

namespace cdwriter {

class TCDWriterXPPrivate {
public:
    std::vector<std::unique_ptr<Recorder>> recorders;
    // Not owned; it points into `recorders` and stays null when the list holds no image recorder.
    ImageRecorder* imageRecorder = nullptr;
    // -1 means no recorder is selected, so every device and disc query falls back to an empty or
    // zero answer.
    int active = -1;
    bool burnProof = false;
    // 0 leaves the choice to the recorder; it is reset whenever the active device changes.
    int speed = 0;

    std::vector<AudioTrackEntry> tracks;
    std::vector<IsoFileEntry> files;
    std::int64_t isoBlocks = -1;   // size of the data disc image, -1 until asked for

    bool testWrite = false;
    bool cacheTracks = false;
    // The setter stores only WriteTypeDataCd or WriteTypeAudioCd.
    int writeType = 0;
    bool closeDisc = true;
    bool closeSession = true;
    QString extendedError;
    QString imageName;
    QString discTitle;

    // True from a successful start until the event that ends the run, or a failure signal,
    // arrives.
    bool running = false;
    // Declared last so it is destroyed first: a job still running is stopped before the
    // recorders it uses go away.
    std::unique_ptr<WriteJob> job;

    Recorder* activeRecorder() const
    {
        return active >= 0 && active < int(recorders.size()) ? recorders[std::size_t(active)].get() : nullptr;
    }
    // Null for any index outside the list, which each per-index query turns into an empty string.
    Recorder* recorderAt(int index) const
    {
        return index >= 0 && index < int(recorders.size()) ? recorders[std::size_t(index)].get() : nullptr;
    }
};

TCDWriterXP::TCDWriterXP(QObject* parent) : QObject(parent), d(std::make_unique<TCDWriterXPPrivate>())
{
    // listRecorders waits for the drive scan for at most its limit, eight seconds by default, so
    // construction can block for up to that long.
    d->recorders = listRecorders();
    // The image recorder is looked up by its type, not by its place in the list.
    for (const auto& recorder : d->recorders)
        if (auto* image = dynamic_cast<ImageRecorder*>(recorder.get()))
            d->imageRecorder = image;
}

TCDWriterXP::~TCDWriterXP() = default;

// --- Recorders -------------------------------------------------------------------------------

int TCDWriterXP::GetDeviceCount() { return int(d->recorders.size()); }

QString TCDWriterXP::GetDeviceDriveLetter(int index)
{
    Recorder* recorder = d->recorderAt(index);
    return recorder ? recorder->deviceName() : QString();
}

QString TCDWriterXP::GetDeviceVendor(int index)
{
    Recorder* recorder = d->recorderAt(index);
    return recorder ? recorder->vendor() : QString();
}

QString TCDWriterXP::GetDeviceProduct(int index)
{
    Recorder* recorder = d->recorderAt(index);
    return recorder ? recorder->product() : QString();
}

bool TCDWriterXP::SetActiveDevice(int index)
{
    if (d->running)
        return false;
    // An invalid index clears the selection and returns false. The speed is reset because it was
    // set on the previous recorder.
    d->active = d->recorderAt(index) ? index : -1;
    d->speed = 0;
    return d->active >= 0;
}

int TCDWriterXP::GetMaxWriteSpeed()
{
    Recorder* recorder = d->activeRecorder();
    return recorder ? recorder->maxWriteSpeed() : 0;
}

bool TCDWriterXP::SetWriteSpeed(int speed)
{
    Recorder* recorder = d->activeRecorder();
    // The speed is stored only when the recorder accepts it; a rejected value keeps the previous
    // one.
    if (!recorder || !recorder->setWriteSpeed(speed))
        return false;
    d->speed = speed;
    return true;
}

bool TCDWriterXP::IsBurnProofSupported()
{
    Recorder* recorder = d->activeRecorder();
    return recorder && recorder->burnProofSupported();
}

bool TCDWriterXP::SetBurnProof(bool on)
{
    // Turning BURN-Proof off is always allowed; turning it on needs an active recorder that
    // supports it.
    if (on && !IsBurnProofSupported())
        return false;
    d->burnProof = on;
    return true;
}

bool TCDWriterXP::DeviceSupports(int code)
{
    Recorder* recorder = d->activeRecorder();
    // Only kSupportsRewritable is answered; any other code gives false.
    return recorder && code == kSupportsRewritable && recorder->supportsRewritable();
}

bool TCDWriterXP::EjectDisc()
{
    Recorder* recorder = d->activeRecorder();
    return recorder && recorder->eject();
}

bool TCDWriterXP::LoadDisc()
{
    Recorder* recorder = d->activeRecorder();
    return recorder && recorder->load();
}

// --- Disc ------------------------------------------------------------------------------------

bool TCDWriterXP::IsDiscPresent()
{
    Recorder* recorder = d->activeRecorder();
    // Each disc query calls disc() again instead of using a cached answer.
    return recorder && recorder->disc().present;
}

int TCDWriterXP::GetDiscStatus()
{
    Recorder* recorder = d->activeRecorder();
    return recorder ? recorder->disc().status : DiscStatusOther;
}

int TCDWriterXP::GetDiscType()
{
    Recorder* recorder = d->activeRecorder();
    return recorder ? recorder->disc().type : DiscTypeOther;
}

bool TCDWriterXP::IsDiscErasable()
{
    Recorder* recorder = d->activeRecorder();
    return recorder && recorder->disc().erasable;
}

// The argument is ignored; the capacity is always that of the disc in the active recorder.
int TCDWriterXP::GetDiscCapacity(int)
{
    Recorder* recorder = d->activeRecorder();
    return recorder ? recorder->disc().capacityBlocks : 0;
}

// --- Audio list ------------------------------------------------------------------------------

bool TCDWriterXP::InsertAudioTrack(const QString& path, int position)
{
    // Positions count from 1, and count + 1 appends: with 3 tracks, 4 appends and 5 is refused.
    if (d->running || position < 1 || position > int(d->tracks.size()) + 1)
        return false;
    AudioTrackEntry entry;
    QString error;
    // A file that cannot be measured is refused and its error text is discarded.
    if (!measureAudioTrack(path, &entry, &error))
        return false;
    d->tracks.insert(d->tracks.begin() + (position - 1), std::move(entry));
    return true;
}

bool TCDWriterXP::RemoveAudioTrack(int track)
{
    if (d->running || track < 1 || track > int(d->tracks.size()))
        return false;
    d->tracks.erase(d->tracks.begin() + (track - 1));
    return true;
}

void TCDWriterXP::ClearAudioTracks()
{
    if (!d->running)
        d->tracks.clear();
}

int TCDWriterXP::GetAudioTrackCount() { return int(d->tracks.size()); }

int TCDWriterXP::GetAudioTracksSize()
{
    std::int64_t total = 0;
    for (const AudioTrackEntry& track : d->tracks)
        total += track.blocks;
    // Summed in 64 bits and clamped, so a list longer than an int can hold reports INT32_MAX.
    return int(std::min<std::int64_t>(total, INT32_MAX));
}

void TCDWriterXP::EnumAudioTracks()
{
    // A copy: a handler may not change the list, but must not be able to break the loop either.
    const std::vector<AudioTrackEntry> tracks = d->tracks;
    // Reported sizes use 2,352-byte audio blocks and track numbers starting at 1.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        emit OnEnumAudioTrack(tracks[i].path, tracks[i].format, tracks[i].blocks,
                              BlocksToBytes(tracks[i].blocks, 0), int(i + 1));
}

// --- Data-disc list --------------------------------------------------------------------------

bool TCDWriterXP::AddISOFile(const QString& fileName, const QString& sourcePath)
{
    // Only a single plain name is taken, since every entry sits in the image's root folder.
    if (d->running || fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    const QFileInfo source(sourcePath);
    if (!source.isFile() || !source.isReadable())
        return false;
    // Names compare without case, so "a.txt" is refused after "A.TXT".
    const auto taken = std::find_if(d->files.begin(), d->files.end(), [&](const IsoFileEntry& entry) {
        return entry.name.compare(fileName, Qt::CaseInsensitive) == 0;
    });
    if (taken != d->files.end())
        return false;
    // The size and modification time are recorded now, and the cached image size is dropped.
    d->files.push_back({fileName, source.absoluteFilePath(), source.size(), source.lastModified()});
    d->isoBlocks = -1;
    return true;
}

bool TCDWriterXP::RemoveISOItem(const QString& fileName)
{
    if (d->running)
        return false;
    const auto found = std::find_if(d->files.begin(), d->files.end(), [&](const IsoFileEntry& entry) {
        return entry.name.compare(fileName, Qt::CaseInsensitive) == 0;
    });
    if (found == d->files.end())
        return false;
    d->files.erase(found);
    d->isoBlocks = -1;
    return true;
}

void TCDWriterXP::ResetISOImage()
{
    if (!d->running) {
        d->files.clear();
        d->isoBlocks = -1;
    }
}

int TCDWriterXP::GetISOFileCount() { return int(d->files.size()); }

int TCDWriterXP::GetISOImageSize()
{
    if (d->files.empty())
        return 0;
    if (d->isoBlocks < 0) {
        // Laid out by libisofs exactly as it will be written; nothing is read from the files.
        QString error;
        // create() with `true` lays the image out without reading the files; the block count is
        // cached until the list changes.
        if (std::unique_ptr<DataDiscImage> image = DataDiscImage::create(d->files, true, &error)) {
            d->isoBlocks = image->blocks();
        } else {
            // A source gone since it was added: count what is left, the write will report it.
            std::int64_t blocks = 0;
            // Each file is rounded up to whole 2,048-byte blocks: 5,000 bytes gives (5,000 +
            // 2,047) / 2,048 = 3. This estimate is not cached, so the next call tries the layout
            // again.
            for (const IsoFileEntry& file : d->files)
                blocks += (file.size + 2047) / 2048;
            return int(std::min<std::int64_t>(blocks, INT32_MAX));
        }
    }
    return int(std::min<std::int64_t>(d->isoBlocks, INT32_MAX));
}

void TCDWriterXP::EnumISOItems(const QString& rootPath)
{
    // Everything sits in the root folder; any other folder is empty.
    const QString root = rootPath.isEmpty() ? QStringLiteral("\\") : rootPath;
    // Both kinds of separator are accepted as the root; any other path emits nothing.
    if (root != QLatin1String("\\") && root != QLatin1String("/"))
        return;
    const std::vector<IsoFileEntry> files = d->files;
    for (const IsoFileEntry& file : files)
        emit OnEnumISOItems(QStringLiteral("\\"), QStringLiteral("\\") + file.name, file.name, file.sourcePath,
                            false, file.modified, file.size);
}

// --- Conversions -----------------------------------------------------------------------------

QString TCDWriterXP::BlocksToTimeText(int blocks)
{
    // 75 blocks make one second: 10,000 blocks give 10,000 / 4,500 = 2 minutes, 133 % 60 = 13
    // seconds and 10,000 % 75 = 25, so "02:13:25". Negative counts show as zero.
    blocks = std::max(blocks, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(blocks / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(blocks / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(blocks % 75, 2, 10, QLatin1Char('0'));
}

qint64 TCDWriterXP::BlocksToBytes(int blocks, int kind)
{
    // Kind 1 counts 2,048-byte data blocks and any other kind counts 2,352-byte audio blocks, so
    // 300 audio blocks are 705,600 bytes.
    return qint64(blocks) * (kind == 1 ? 2048 : 2352);
}

// --- Writing ---------------------------------------------------------------------------------

bool TCDWriterXP::TestWrite() const { return d->testWrite; }
void TCDWriterXP::SetTestWrite(bool on) { d->testWrite = on; }
bool TCDWriterXP::CacheAudioTracks() const { return d->cacheTracks; }
void TCDWriterXP::SetCacheAudioTracks(bool on) { d->cacheTracks = on; }
int TCDWriterXP::WriteType() const { return d->writeType; }
void TCDWriterXP::SetWriteType(int type) { d->writeType = type == WriteTypeDataCd ? WriteTypeDataCd : WriteTypeAudioCd; }
bool TCDWriterXP::CloseDisc() const { return d->closeDisc; }
void TCDWriterXP::SetCloseDisc(bool on) { d->closeDisc = on; }
bool TCDWriterXP::CloseSession() const { return d->closeSession; }
void TCDWriterXP::SetCloseSession(bool on) { d->closeSession = on; }

bool TCDWriterXP::startJob(WriteJobSetup setup)
{
    Recorder* recorder = d->activeRecorder();
    // No active recorder, or a run in progress, refuses the start.
    if (!recorder || d->running)
        return false;
    // The settings are copied at start, so changes made later do not reach the running job.
    setup.settings.test = d->testWrite;
    setup.settings.burnProof = d->burnProof;
    setup.settings.closeDisc = d->closeDisc;
    setup.settings.closeSession = d->closeSession;
    setup.settings.speed = d->speed;
    // The previous run's job has ended (running is false) but may be delivering its last
    // event right now, from which this call can come: it is deleted once control returns.
    if (d->job)
        d->job.release()->deleteLater();
    d->job = std::make_unique<WriteJob>(recorder, std::move(setup));
    connect(d->job.get(), &WriteJob::writeEvent, this, &TCDWriterXP::deliver);
    // run() does not throw by design; should it ever, the run still ends with one event.
    connect(d->job.get(), &common::WorkerJob::failure, this, [this](const QString& what) {
        // Once the run has ended through an event, a later failure signal adds nothing.
        if (!d->running)
            return;
        d->running = false;
        d->extendedError = what;
        emit OnWriteError(WriteErrorDevice, DeviceErrorUnknown);
    });
    // Set before start() so the flag already holds when the job begins; it is reset when start()
    // fails.
    d->running = true;
    d->extendedError.clear();
    if (!d->job->start()) {
        d->running = false;
        return false;
    }
    return true;
}

void TCDWriterXP::deliver(const WriteEvent& event)
{
    // `running` is cleared before the signal is emitted, so a handler of the final event can start
    // the next run.
    if (event.endsRun()) {
        d->running = false;
        d->extendedError = event.extended;
    }
    switch (event.kind) {
    case WriteEvent::PreparingToWrite: emit OnPreparingToWrite(); break;
    case WriteEvent::CachingTrack: emit OnCachingTrack(event.track, event.blocks); break;
    case WriteEvent::CachingTrackStatus: emit OnCachingTrackStatus(event.blocks); break;
    case WriteEvent::TrackWriteStart: emit OnTrackWriteStart(event.track, event.blocks); break;
    case WriteEvent::TrackWriteStatus: emit OnTrackWriteStatus(event.track, event.blocks, event.bufferUsed); break;
    case WriteEvent::ClosingTrack: emit OnClosingTrack(event.track); break;
    case WriteEvent::ClosingDisc: emit OnClosingDisc(); break;
    case WriteEvent::TrackFileError: emit OnTrackFileError(event.code, event.fileName); break;
    case WriteEvent::WriteError: emit OnWriteError(event.code, event.deviceError); break;
    case WriteEvent::WritingComplete: emit OnWritingComplete(); break;
    case WriteEvent::WritingCancelled: emit OnWritingCancelled(); break;
    case WriteEvent::ErasingDisc: emit OnErasingDisc(); break;
    case WriteEvent::EraseComplete: emit OnEraseComplete(); break;
    }
}

bool TCDWriterXP::WriteDisc()
{
    WriteJobSetup setup;
    setup.kind = d->writeType == WriteTypeDataCd ? WriteJobSetup::WriteData : WriteJobSetup::WriteAudio;
    // The lists are copied, so the job works on a snapshot of them.
    setup.tracks = d->tracks;
    setup.files = d->files;
    setup.cacheTracks = d->cacheTracks;
    // A set image name is used as given; otherwise the name is built from the current time, with
    // the quoted words taken literally.
    setup.settings.exactName = !d->imageName.isEmpty();
    setup.settings.baseName = setup.settings.exactName
        ? d->imageName
        : QDateTime::currentDateTime().toString(d->writeType == WriteTypeDataCd ? QStringLiteral("'Data CD' yyyy-MM-dd hh-mm-ss")
                                                                                : QStringLiteral("'Audio CD' yyyy-MM-dd hh-mm-ss"));
    setup.settings.discTitle = d->discTitle;
    // The disc's performer is derived from the tracks, while its title comes from SetDiscTitle.
    setup.settings.discPerformer = discPerformerOf(d->tracks);
    return startJob(std::move(setup));
}

void TCDWriterXP::CancelWrite()
{
    // This only requests the cancel; the run still ends with its own event.
    if (d->running && d->job)
        d->job->cancel();
}

QString TCDWriterXP::GetExtendedError() { return d->extendedError; }

// An empty name brings back the time-based naming.
void TCDWriterXP::SetImageName(const QString& name) { d->imageName = name; }

void TCDWriterXP::SetDiscTitle(const QString& title) { d->discTitle = title; }

bool TCDWriterXP::EraseDisc(bool quick)
{
    WriteJobSetup setup;
    // Erasing goes through startJob, so it takes the same settings and the same busy check as a
    // write.
    setup.kind = WriteJobSetup::Erase;
    setup.quickErase = quick;
    return startJob(std::move(setup));
}

bool TCDWriterXP::IsBusy() const { return d->running; }

void TCDWriterXP::WaitUntilIdle()
{
    // Blocks the calling thread until the job returns.
    if (d->running && d->job)
        d->job->wait();
}

// Null when the recorder list holds no image recorder.
ImageRecorder* TCDWriterXP::imageRecorder() { return d->imageRecorder; }

} // namespace cdwriter
