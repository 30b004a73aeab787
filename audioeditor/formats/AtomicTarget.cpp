/*
 * Saves a file by having the writer fill a temporary file beside the target, then renaming that
 * file over the target once it is flushed. The constructor resolves the target path, and open()
 * creates the temporary file. commit() syncs the file, gives it the old file's permission bits (or
 * the umask default), renames it and syncs the folder. fail() records the message and removes the
 * temporary file; the destructor does the same when no commit succeeded.
 */
#include "audioeditor/formats/AtomicTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audioeditor::formats {

namespace {

// A file is opened write-only and a folder read-only for fsync. The result is false when either
// the open or the sync fails.
bool syncPath(const QByteArray& path, bool directory)
{
    const int fd = ::open(path.constData(), (directory ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

AtomicTarget::AtomicTarget(QString targetPath)
{
    // Through a symbolic link the file it points at is replaced; the link stays a link.
    const QFileInfo target(targetPath);
    m_target = target.isSymLink() ? target.symLinkTarget() : target.absoluteFilePath();
}

AtomicTarget::~AtomicTarget()
{
    if (!m_committed)
        discard();
}

bool AtomicTarget::fail(const QString& why)
{
    m_error = why;
    discard();
    return false;
}

void AtomicTarget::discard()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

bool AtomicTarget::open()
{
    const QFileInfo target(m_target);
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("%1 is not a file that can be written.").arg(m_target));
    // A hidden name beside the target: the rename stays on one file system.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.part"));
    // The file must outlive this QTemporaryFile; only its name is kept, in m_temporary.
    file.setAutoRemove(false);
    if (!file.open())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(target.absolutePath(), file.errorString()));
    m_temporary = file.fileName();
    file.close();
    return true;
}

bool AtomicTarget::commit()
{
    if (m_temporary.isEmpty())
        return fail(QStringLiteral("Nothing was written to %1.").arg(m_target));
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const QByteArray target = QFile::encodeName(m_target);
    if (!syncPath(temporary, false))
        return fail(QStringLiteral("%1 could not be written to disk: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat old {};
    // The old file's mode bits, setuid and sticky included. For a new file it is 0666 less the
    // umask, which can only be read by setting it and then restoring it: umask 022 gives 0644.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~[] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }());
    ::chmod(temporary.constData(), mode);
    // POSIX rename replaces the target in one step, because both names are on one file system.
    if (std::rename(temporary.constData(), target.constData()) != 0)
        return fail(QStringLiteral("%1 could not be replaced: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
    // Cleared so that neither discard() nor the destructor removes the file now under the target's
    // name.
    m_temporary.clear();
    m_committed = true;
    // The rename has already happened, so a failed folder sync does not turn the result into a
    // failure.
    syncPath(QFile::encodeName(QFileInfo(m_target).absolutePath()), true);
    return true;
}

} // namespace audioeditor::formats
