#include "audioinfo/ReadOnlyFile.h"

#include "common/RegularFile.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace audioinfo {

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : m_path(path)
{
    // Only regular files: a FIFO or a device would block or never end.
    m_fd = common::openRegularFile(path);
    if (m_fd < 0)
        return;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_size = info.st_size;
}

ReadOnlyFile::~ReadOnlyFile()
{
    m_device.reset();  // it reads through the descriptor, never closes it
    if (m_fd >= 0)
        ::close(m_fd);
}

QIODevice& ReadOnlyFile::device()
{
    if (!m_device) {
        m_device = std::make_unique<QFile>(m_path);
        if (m_fd >= 0)
            m_device->open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    }
    return *m_device;
}

QByteArray ReadOnlyFile::readAt(qint64 offset, qint64 count)
{
    m_bytesRead = 0;
    if (count <= 0)
        return {};
    // Only the bytes the file does not fill are zeroed: most reads fill the whole block.
    QByteArray bytes(count, Qt::Uninitialized);
    char* data = bytes.data();
    // The part of [offset, offset + count) that lies inside the file.
    const qint64 from = std::max<qint64>(offset, 0);
    const qint64 to = std::min(offset + count, m_size);
    qint64 got = 0;
    while (m_fd >= 0 && from + got < to) {
        const ssize_t n = ::pread(m_fd, data + (from - offset) + got, size_t(to - from - got), off_t(from + got));
        if (n <= 0)
            break;  // an error or the file shrank: what was read stands, the rest is 0
        got += n;
    }
    m_bytesRead = got;
    const qint64 filledFrom = got > 0 ? from - offset : count;
    const qint64 filledTo = got > 0 ? filledFrom + got : count;
    std::fill(data, data + filledFrom, '\0');
    std::fill(data + filledTo, data + count, '\0');
    return bytes;
}

} // namespace audioinfo
