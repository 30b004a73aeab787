#include "cdwriter/ImageRecorder.h"

#include "cdwriter/BurnRun.h"
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/WriteCodes.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace cdwriter {

namespace {

constexpr int kAudioBlockBytes = 2352;
// Blocks moved per read: one second of sound keeps memory small and progress lively.
constexpr int kChunkBlocks = 75;

// The process's file mode creation mask, read without changing it (umask() would, for every
// thread at once).
mode_t creationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes `folder` and its missing parents; empty when it is there, otherwise why not.
QString makeFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || errno == EEXIST)
            continue;
        return systemReason(errno);
    }
    struct stat status {};
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0)
        return systemReason(errno);
    if (!S_ISDIR(status.st_mode))
        return systemReason(ENOTDIR);
    return {};
}

// Whether a new file can be made in `folder`, found by making one (permissions, a read-only
// file system, a full inode table: whatever the system says); empty when it can.
QString newFileProblem(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".orvane-probe-%1").arg(::getpid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? QString() : systemReason(errno);
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

// A file of the run's own, made under a fresh temporary name in the image folder (created
// exclusively, never through a link), removed when the run does not place it. It gets the
// permissions any new file would, not a temporary file's owner-only ones: it becomes the image.
// On failure `reason` says why.
std::unique_ptr<QTemporaryFile> temporaryIn(const QDir& folder, const char* extension, QString* reason = nullptr)
{
    auto file = std::make_unique<QTemporaryFile>(folder.filePath(QStringLiteral(".orvane-XXXXXX") + QLatin1String(extension)));
    if (!file->open()) {
        if (reason)
            *reason = file->errorString();
        return nullptr;
    }
    ::fchmod(file->handle(), 0666 & ~creationMask());
    // Held while the run lives: removeStaleTemporaries() knows a live run's file by it.
    ::flock(file->handle(), LOCK_EX | LOCK_NB);
    return file;
}

// Removes the temporaries runs of this recorder left in `folder` when they were killed: files
// named as temporaryIn() names them, last changed before `runStart`, that no live run holds
// (the system drops a dead run's lock). Links and other files are left alone.
void removeStaleTemporaries(const QString& folder, std::time_t runStart)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".orvane-*.part")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_mtime < runStart
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Gives `from` the name `to` unless a file of that name exists: never replaces anything, so
// two runs that pick one name cannot take each other's image. False with errno EEXIST when
// the name is taken.
bool placeWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link is made only when the name is
    // free, then the old name goes.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

QString cueTime(std::int64_t blocks)
{
    return QStringLiteral("%1:%2:%3")
        .arg(blocks / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(blocks / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(blocks % 75, 2, 10, QLatin1Char('0'));
}

// A cue sheet string has no escapes: a double quote would end it and a line break or other
// control character would end or garble the line, whatever a tag holds. A double quote
// becomes a single one, every control character a blank.
QString cueString(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('"'))
            c = QLatin1Char('\'');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray cueSheetText(const QString& binName, const std::vector<AudioTrackFeed>& tracks,
                        const WriteSettings& settings)
{
    QString cue = QStringLiteral("FILE %1 BINARY\n").arg(cueString(binName));
    // Before the first TRACK they name the disc.
    if (!settings.discTitle.isEmpty())
        cue += QStringLiteral("TITLE %1\n").arg(cueString(settings.discTitle));
    if (!settings.discPerformer.isEmpty())
        cue += QStringLiteral("PERFORMER %1\n").arg(cueString(settings.discPerformer));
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
    if (folder.isEmpty()) {
        folder = common::IniFile(common::settingsFilePath()).readString(QStringLiteral("write"),
                                                                         QStringLiteral("image_folder"));
        // A relative folder in the settings means one beside them, wherever the program starts.
        const bool off = folder.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
        if (!folder.isEmpty() && !off && QDir::isRelativePath(folder))
            folder = QDir(common::settingsFolder()).filePath(folder);
    }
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

RunOutcome ImageRecorder::checkWritable(std::int64_t blocks, bool test) const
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
    return test ? RunOutcome::complete() : folderReady();
}

RunOutcome ImageRecorder::checkReady(const WriteSettings& settings)
{
    // A test write puts nothing into the folder.
    return settings.test ? RunOutcome::complete() : folderReady();
}

RunOutcome ImageRecorder::folderReady() const
{
    if (const QString reason = makeFolder(m_folder); !reason.isEmpty())
        return RunOutcome::deviceFailure(DeviceErrorNotReady,
                                         QStringLiteral("The image folder %1 cannot be made: %2").arg(m_folder, reason));
    if (const QString reason = newFileProblem(m_folder); !reason.isEmpty())
        return RunOutcome::deviceFailure(DeviceErrorNotReady,
                                         QStringLiteral("The image folder %1 cannot be written: %2").arg(m_folder, reason));
    return RunOutcome::complete();
}

RunOutcome ImageRecorder::writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                                     WriteProgress& progress)
{
    std::int64_t total = 0;
    for (const AudioTrackFeed& track : tracks)
        total += track.blocks;
    const std::time_t runStart = std::time(nullptr);
    if (RunOutcome check = checkWritable(total, settings.test); check.kind != RunOutcome::Complete)
        return check;
    removeStaleTemporaries(m_folder, runStart);

    const QDir folder(m_folder);
    std::unique_ptr<QTemporaryFile> bin;
    QString reason;
    if (!settings.test && !(bin = temporaryIn(folder, ".bin.part", &reason)))
        return RunOutcome::deviceFailure(DeviceErrorWriting,
                                         QStringLiteral("Cannot make a file in the image folder %1: %2").arg(m_folder, reason));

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
            const qint64 bytes = qint64(count) * kAudioBlockBytes;
            if (!settings.test && bin->write(reinterpret_cast<const char*>(buffer.data()), bytes) != bytes)
                return RunOutcome::deviceFailure(DeviceErrorWriting, bin->errorString());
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
    if (!bin->flush())
        return RunOutcome::deviceFailure(DeviceErrorWriting, bin->errorString());
    // The bin takes the first free name; the sheet, which names it, follows under the same
    // name and is what makes the image a disc, so it is put in place last. Should its name be
    // taken meanwhile, the bin goes back and the next name is tried.
    for (const QString& baseName : candidateNames(settings)) {
        const QString binPath = folder.filePath(baseName + QStringLiteral(".bin"));
        const QString cuePath = folder.filePath(baseName + QStringLiteral(".cue"));
        if (!placeWithoutReplacing(bin->fileName(), binPath)) {
            if (errno == EEXIST)
                continue;
            return RunOutcome::deviceFailure(DeviceErrorWriting,
                                             QStringLiteral("Cannot name the image %1: %2").arg(binPath, systemReason(errno)));
        }
        const std::unique_ptr<QTemporaryFile> cue = temporaryIn(folder, ".cue.part");
        const QByteArray sheet = cueSheetText(baseName + QStringLiteral(".bin"), tracks, settings);
        const bool written = cue && cue->write(sheet) == sheet.size() && cue->flush();
        if (written && placeWithoutReplacing(cue->fileName(), cuePath)) {
            cue->setAutoRemove(false);
            bin->setAutoRemove(false);
            setDiscState(settings.closeDisc ? DiscState::Closed : DiscState::Appendable);
            return RunOutcome::complete();
        }
        const bool taken = written && errno == EEXIST;
        // The bin is this run's own: back to its temporary name, which removes it on return.
        if (!placeWithoutReplacing(binPath, bin->fileName()))
            QFile::remove(binPath);
        if (!taken)
            return RunOutcome::deviceFailure(DeviceErrorWriting, QStringLiteral("Cannot write %1").arg(cuePath));
    }
    return RunOutcome::deviceFailure(DeviceErrorWriting,
                                     QStringLiteral("An image named %1 is already in %2").arg(settings.baseName, m_folder));
}

std::vector<QString> ImageRecorder::candidateNames(const WriteSettings& settings) const
{
    const QDir folder(m_folder);
    const auto taken = [&](const QString& name) {
        for (const char* extension : {".cue", ".bin", ".iso"})
            if (QFileInfo::exists(folder.filePath(name + QLatin1String(extension))))
                return true;
        return false;
    };
    // A name the user gave is that name or none; the recorder's own names get a number when
    // taken. Names seen free here may still be taken at the rename, which never replaces.
    if (settings.exactName)
        return taken(settings.baseName) ? std::vector<QString>{} : std::vector<QString>{settings.baseName};
    std::vector<QString> names;
    for (int n = 1; names.size() < 50 && n < 10000; ++n) {
        const QString name = n == 1 ? settings.baseName : QStringLiteral("%1 (%2)").arg(settings.baseName).arg(n);
        if (!taken(name))
            names.push_back(name);
    }
    return names;
}

RunOutcome ImageRecorder::writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress)
{
    const std::time_t runStart = std::time(nullptr);
    if (RunOutcome check = checkWritable(track.blocks, settings.test); check.kind != RunOutcome::Complete)
        return check;
    removeStaleTemporaries(m_folder, runStart);
    initBurnLibraries();
    // libburn writes into a file of this run's own; only a complete image gets a real name. A
    // test run goes through the same drive code into /dev/null.
    const QDir folder(m_folder);
    std::unique_ptr<QTemporaryFile> part;
    if (!settings.test) {
        QString reason;
        if (!(part = temporaryIn(folder, ".iso.part", &reason)))
            return RunOutcome::deviceFailure(DeviceErrorWriting,
                                             QStringLiteral("Cannot make a file in the image folder %1: %2").arg(m_folder, reason));
        // Left open: libburn writes through a descriptor of its own, and this one keeps the lock
        // that marks the file as a live run's.
    }
    const QString target = settings.test ? QStringLiteral("/dev/null") : part->fileName();
    const QByteArray address = QByteArrayLiteral("stdio:") + QFile::encodeName(target);

    const RunOutcome outcome = burnDataTrack(address, track, settings, progress);

    if (settings.test || outcome.kind != RunOutcome::Complete)
        return outcome;
    if (QFileInfo(part->fileName()).size() < qint64(track.blocks) * 2048)
        return RunOutcome::deviceFailure(DeviceErrorWriting, QStringLiteral("The image in %1 is incomplete").arg(m_folder));
    for (const QString& baseName : candidateNames(settings)) {
        const QString image = folder.filePath(baseName + QStringLiteral(".iso"));
        if (placeWithoutReplacing(part->fileName(), image)) {
            part->setAutoRemove(false);
            setDiscState(settings.closeDisc ? DiscState::Closed : DiscState::Appendable);
            return RunOutcome::complete();
        }
        if (errno != EEXIST)
            return RunOutcome::deviceFailure(DeviceErrorWriting,
                                             QStringLiteral("Cannot name the image %1: %2").arg(image, systemReason(errno)));
    }
    return RunOutcome::deviceFailure(DeviceErrorWriting,
                                     QStringLiteral("An image named %1 is already in %2").arg(settings.baseName, m_folder));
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
