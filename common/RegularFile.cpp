/*
 * Opens a path read-only only when it is a regular file, or returns -1 with a short reason. It
 * runs stat before opening so no device is opened, and fstat after opening to catch a file swapped
 * in between. regularFileProblem() runs the same checks and closes the descriptor straight away,
 * keeping only the reason.
 */
#include "common/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// What a status that is not a regular file is instead.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

int refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return -1;
}

} // namespace

int openRegularFile(const QString& path, QString* reason)
{
    // An empty path gets the system's "no such file" text without calling stat.
    if (path.isEmpty())
        return refuse(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return refuse(reason, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(reason, kindOf(status.st_mode));
    int fd = -1;
    // O_NONBLOCK keeps open from waiting for a writer if the path became a FIFO after stat; an
    // open cut short by a signal (EINTR) is retried.
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse(reason, QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The reason is built before close() so close cannot change errno. If the mode still shows
        // a regular file, fstat failed and errno's text is used; otherwise the reason names what
        // the file now is.
        const QString why = S_ISREG(status.st_mode) ? QString::fromLocal8Bit(std::strerror(errno)) : kindOf(status.st_mode);
        ::close(fd);
        return refuse(reason, why);
    }
    // Blocking mode is restored for the caller's reads; if F_GETFL fails, the descriptor is
    // returned still non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

QString regularFileProblem(const QString& path)
{
    QString reason;
    const int fd = openRegularFile(path, &reason);
    if (fd >= 0)
        ::close(fd);
    return reason;
}

} // namespace common
