#include "cdwriter/ImageRecorder.h"

#include "cdwriter/BurnRun.h"
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/WriteCodes.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace cdwriter {

namespace {

constexpr int kAudioBlockBytes = 2352;
// Blocks moved per read: one second of sound keeps memory small and progress lively.
constexpr int kChunkBlocks = 75;

// A file written under "<name>.part" and renamed to its name by commit(); removed when it
// goes out of scope uncommitted, so a failed or cancelled run leaves nothing.
class PartFile {
public:
    explicit PartFile(QString path) : m_path(std::move(path)), m_file(m_path + QStringLiteral(".part")) {}
    ~PartFile()
    {
        if (!m_committed) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    bool write(const void* bytes, qint64 size)
    {
        return m_file.write(static_cast<const char*>(bytes), size) == size;
    }
    bool commit()
    {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return false;
        QFile::remove(m_path);
        m_committed = m_file.rename(m_path);
        return m_committed;
    }
    QString errorString() const { return m_file.errorString(); }

private:
    QString m_path;
    QFile m_file;
    bool m_committed = false;
};

QString cueTime(std::int64_t blocks)
{
    return QStringLiteral("%1:%2:%3")
        .arg(blocks / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(blocks / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(blocks % 75, 2, 10, QLatin1Char('0'));
}

// Cue sheet strings cannot hold a double quote or a line break.
QString cueString(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray cueSheetText(const QString& binName, const std::vector<AudioTrackFeed>& tracks)
{
    QString cue = QStringLiteral("FILE %1 BINARY\n").arg(cueString(binName));
    std::int64_t position = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(int(i + 1), 2, 10, QLatin1Char('0'));
        if (!tracks[i].title.isEmpty())
            cue += QStringLiteral("    TITLE %1\n").arg(cueString(tracks[i].title));
        if (!tracks[i].performer.isEmpty())
            cue += QStringLiteral("    PERFORMER %1\n").arg(cueString(tracks[i].performer));
        if (i == 0)
            cue += QStringLiteral("    PREGAP 00:02:00\n");
        cue += QStringLiteral("    INDEX 01 %1\n").arg(cueTime(position));
        position += tracks[i].blocks;
    }
    return cue.toUtf8();
}

} // namespace

QString imageRecorderFolder()
{
    QString folder = qEnvironmentVariable("ORVANE_IMAGE_RECORDER_DIR");
    if (folder.isEmpty())
        folder = common::IniFile(common::settingsFilePath()).readString(QStringLiteral("write"),
                                                                         QStringLiteral("image_folder"));
    if (folder.isEmpty())
        folder = common::joinPath(common::musicFolder(), QStringLiteral("CD Images"));
    if (folder.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    return folder;
}

ImageRecorder::ImageRecorder(QString folder) : m_folder(std::move(folder)) {}

void ImageRecorder::setDiscState(DiscState state)
{
    std::lock_guard lock(m_lock);
    m_state = state;
}

ImageRecorder::DiscState ImageRecorder::discState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

QString ImageRecorder::vendor() const { return QStringLiteral("Orvane"); }
QString ImageRecorder::product() const { return QStringLiteral("Image Recorder"); }
int ImageRecorder::maxWriteSpeed() const { return 48; }

bool ImageRecorder::setWriteSpeed(int speed)
{
    if (speed < 1)
        return false;
    m_speed = speed;
    return true;
}

bool ImageRecorder::eject()
{
    setDiscState(DiscState::Absent);
    return true;
}

bool ImageRecorder::load()
{
    std::lock_guard lock(m_lock);
    // Closing the tray on an empty tray inserts a fresh disc; a disc already in stays as it is.
    if (m_state == DiscState::Absent)
        m_state = DiscState::Blank;
    return true;
}

DiscInfo ImageRecorder::disc()
{
    DiscInfo info;
    const DiscState state = discState();
    if (state == DiscState::Absent)
        return info;
    info.present = true;
    info.type = DiscTypeCdRom;
    info.capacityBlocks = kCapacityBlocks;
    info.erasable = state != DiscState::WriteOnce;
    switch (state) {
    case DiscState::Blank: info.status = DiscStatusEmpty; info.capacityBlocks = kCapacityBlocks; break;
    case DiscState::Appendable: info.status = DiscStatusOpen; break;
    case DiscState::Closed: info.status = DiscStatusClosed; break;
    case DiscState::WriteOnce: info.status = DiscStatusClosed; break;
    case DiscState::Absent: break;
    }
    return info;
}

RunOutcome ImageRecorder::checkWritable(std::int64_t blocks) const
{
    const DiscState state = discState();
    if (state == DiscState::Absent)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    if (state != DiscState::Blank)
        return RunOutcome::deviceFailure(DeviceErrorDiscIncompatible, QStringLiteral("The disc is not blank"));
    if (blocks > kCapacityBlocks)
        return RunOutcome::deviceFailure(DeviceErrorPastEnd,
                                         QStringLiteral("%1 blocks do not fit on a disc of %2 blocks")
                                             .arg(blocks)
                                             .arg(kCapacityBlocks));
    if (!QDir().mkpath(m_folder))
        return RunOutcome::deviceFailure(DeviceErrorNotReady,
                                         QStringLiteral("The image folder %1 cannot be created").arg(m_folder));
    return RunOutcome::complete();
}

RunOutcome ImageRecorder::writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                                     WriteProgress& progress)
{
    std::int64_t total = 0;
    for (const AudioTrackFeed& track : tracks)
        total += track.blocks;
    if (RunOutcome check = checkWritable(total); check.kind != RunOutcome::Complete)
        return check;

    const QString baseName = freeBaseName(settings.baseName);
    const QString binName = baseName + QStringLiteral(".bin");
    const QDir folder(m_folder);
    PartFile bin(folder.filePath(binName));
    if (!settings.test && !bin.open())
        return RunOutcome::deviceFailure(DeviceErrorWriting, bin.errorString());

    std::vector<std::uint8_t> buffer(std::size_t(kChunkBlocks) * kAudioBlockBytes);
    // A real recorder's pace, when asked for: the time the blocks so far take at the write speed.
    const bool paced = qEnvironmentVariableIntValue("ORVANE_IMAGE_RECORDER_PACE") != 0;
    const auto started = std::chrono::steady_clock::now();
    // No speed chosen ("Default") is the recorder's highest.
    const int speed = m_speed.load();
    const double bytesPerSecond = 176400.0 * (speed > 0 ? speed : maxWriteSpeed());
    std::int64_t bytesDone = 0;
    const auto keepPace = [&] {
        const auto due = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(double(bytesDone) / bytesPerSecond));
        // In short naps, so a cancel is seen at once.
        while (!progress.isCancelled() && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
    };
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const int number = int(i + 1);
        AudioTrackFeed& track = tracks[i];
        progress.trackStarted(number, track.blocks);
        int written = 0;
        while (written < track.blocks) {
            if (progress.isCancelled())
                return RunOutcome::cancelled();
            const int count = std::min(kChunkBlocks, track.blocks - written);
            if (!track.read(buffer.data(), count))
                return RunOutcome::failure(WriteErrorFile);
            if (!settings.test && !bin.write(buffer.data(), qint64(count) * kAudioBlockBytes))
                return RunOutcome::deviceFailure(DeviceErrorWriting, bin.errorString());
            written += count;
            if (paced) {
                bytesDone += qint64(count) * kAudioBlockBytes;
                keepPace();
            }
            progress.trackProgress(number, written, 100);
        }
        progress.trackClosing(number);
    }
    if (progress.isCancelled())
        return RunOutcome::cancelled();
    progress.discClosing();
    if (settings.test)
        return RunOutcome::complete();
    // The sheet is what makes the image a disc, so it is put in place last.
    PartFile cue(folder.filePath(baseName + QStringLiteral(".cue")));
    const QByteArray sheet = cueSheetText(binName, tracks);
    if (!cue.open() || !cue.write(sheet.constData(), sheet.size()))
        return RunOutcome::deviceFailure(DeviceErrorWriting, cue.errorString());
    if (!bin.commit())
        return RunOutcome::deviceFailure(DeviceErrorWriting, bin.errorString());
    if (!cue.commit()) {
        QFile::remove(folder.filePath(binName));
        return RunOutcome::deviceFailure(DeviceErrorWriting, cue.errorString());
    }
    setDiscState(settings.closeDisc ? DiscState::Closed : DiscState::Appendable);
    return RunOutcome::complete();
}

QString ImageRecorder::freeBaseName(const QString& base) const
{
    const QDir folder(m_folder);
    const auto taken = [&](const QString& name) {
        for (const char* extension : {".cue", ".bin", ".iso", ".cue.part", ".bin.part", ".iso.part"})
            if (folder.exists(name + QLatin1String(extension)))
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

RunOutcome ImageRecorder::writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress)
{
    if (RunOutcome check = checkWritable(track.blocks); check.kind != RunOutcome::Complete)
        return check;
    initBurnLibraries();
    const QString image = QDir(m_folder).filePath(freeBaseName(settings.baseName) + QStringLiteral(".iso"));
    // libburn writes under a temporary name; only a complete image gets the real one. A test
    // run goes through the same drive code into /dev/null.
    const QString part = image + QStringLiteral(".part");
    const QString target = settings.test ? QStringLiteral("/dev/null") : part;
    const QByteArray address = QByteArrayLiteral("stdio:") + QFile::encodeName(target);

    const RunOutcome outcome = burnDataTrack(address, track, settings, progress);

    if (settings.test || outcome.kind != RunOutcome::Complete) {
        QFile::remove(part);
        return outcome;
    }
    if (QFileInfo(part).size() < qint64(track.blocks) * 2048 || !QFile::rename(part, image)) {
        QFile::remove(part);
        return RunOutcome::deviceFailure(DeviceErrorWriting, QStringLiteral("The image %1 is incomplete").arg(image));
    }
    setDiscState(settings.closeDisc ? DiscState::Closed : DiscState::Appendable);
    return RunOutcome::complete();
}

RunOutcome ImageRecorder::erase(bool)
{
    const DiscState state = discState();
    if (state == DiscState::Absent)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    if (state == DiscState::WriteOnce)
        return RunOutcome::deviceFailure(DeviceErrorNotErasable);
    setDiscState(DiscState::Blank);
    return RunOutcome::complete();
}

} // namespace cdwriter
