#include "tags/TagFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#endif

namespace tags {

namespace {

constexpr qint64 kCopyChunk = 1 << 20;
constexpr size_t kInKernelChunk = size_t(1) << 30;

bool isOwnedByUser(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}

// The rebuilt file belongs to the same user and group as the one it replaces. Only root may give
// a file away, and for anyone else the new file is theirs already, so a failure is harmless.
void keepOwner(const QSaveFile& target, const QFileInfo& original)
{
#ifdef Q_OS_UNIX
    const int fd = target.handle();
    if (fd >= 0 && ::fchown(fd, original.ownerId(), original.groupId()) != 0) {
        // Not allowed: the file stays the user's own.
    }
#else
    Q_UNUSED(target);
    Q_UNUSED(original);
#endif
}

// Copies inside the kernel (and shares blocks where the file system can), which keeps the
// rebuild of a large file as fast as cp. Sets `unsupported` when the kernel or the file system
// cannot do it before anything was copied, so the caller can fall back to plain reads and writes.
bool copyRestInKernel(QFile& source, QSaveFile& target, bool& unsupported)
{
    unsupported = false;
#ifdef Q_OS_LINUX
    if (!target.flush())
        return false;
    loff_t in = source.pos();
    loff_t out = target.pos();
    bool copiedAny = false;
    for (;;) {
        const ssize_t copied = ::copy_file_range(source.handle(), &in, target.handle(), &out,
                                                 kInKernelChunk, 0);
        if (copied > 0) {
            copiedAny = true;
            continue;
        }
        if (copied == 0)
            return in == source.size();
        if (errno == EINTR)
            continue;
        unsupported = !copiedAny && (errno == ENOSYS || errno == EXDEV || errno == EINVAL
                                     || errno == EOPNOTSUPP || errno == EBADF);
        return false;
    }
#else
    Q_UNUSED(source);
    Q_UNUSED(target);
    unsupported = true;
    return false;
#endif
}

bool copyRestInUserSpace(QFile& source, QSaveFile& target)
{
    std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    for (;;) {
        const qint64 got = source.read(buffer.get(), kCopyChunk);
        if (got < 0)
            return false;
        if (got == 0)
            return source.atEnd();
        if (target.write(buffer.get(), got) != got)
            return false;
    }
}

} // namespace

bool clearReadOnly(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    const QFileDevice::Permissions permissions = info.permissions();
    if (!(permissions & QFileDevice::WriteOwner) && isOwnedByUser(info)) {
        if (!QFile::setPermissions(path, permissions | QFileDevice::WriteOwner))
            return false;
        info.refresh();
    }
    return info.isWritable();
}

bool readTail(const QString& path, qint64 count, QByteArray& bytes, qint64& fileSize)
{
    bytes.clear();
    fileSize = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    fileSize = file.size();
    if (fileSize < count || !file.seek(fileSize - count))
        return false;
    bytes = file.read(count);
    return bytes.size() == count;
}

bool readHead(const QString& path, qint64 count, QByteArray& bytes, qint64& fileSize)
{
    bytes.clear();
    fileSize = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    fileSize = file.size();
    bytes = file.read(count);
    return bytes.size() == count;
}

bool replaceFileHead(const QString& path, qint64 skip, const QByteArray& head)
{
    const QFileInfo original(path);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly) || skip < 0 || skip > source.size() || !source.seek(skip))
        return false;

    // QSaveFile writes beside the target, keeps its permissions, syncs on commit and renames in
    // one step; when it is destroyed without a commit the temporary file goes with it.
    QSaveFile target(path);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    keepOwner(target, original);
    bool unsupported = false;
    const bool copied = target.write(head) == head.size()
        && (copyRestInKernel(source, target, unsupported)
            || (unsupported && copyRestInUserSpace(source, target)));
    if (!copied) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

} // namespace tags
