/*
 * Opens the folder read-only and tries a non-blocking exclusive flock on it; the descriptor is
 * kept only while the lock is held.
 */
#include "ripper/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ripper {

FolderLock::FolderLock(const QString& folder)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Held;
        return;
    }
    // EWOULDBLOCK means another holder has it; any other error counts as Unavailable.
    m_state = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
    ::close(m_fd);
    m_fd = -1;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace ripper
