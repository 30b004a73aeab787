#include "audioinfo/ReadOnlyFile.h"

#include <QFileInfo>

#include <algorithm>

namespace audioinfo {

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : m_file(path)
{
    // Only regular files: a FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return;
    m_open = m_file.open(QIODevice::ReadOnly);
    if (m_open)
        m_size = m_file.size();
}

QByteArray ReadOnlyFile::readAt(qint64 offset, qint64 count)
{
    m_bytesRead = 0;
    if (count <= 0)
        return {};
    QByteArray bytes(count, '\0');
    if (!m_open)
        return bytes;
    // The part of [offset, offset + count) that lies inside the file.
    const qint64 from = std::max<qint64>(offset, 0);
    const qint64 to = std::min(offset + count, m_size);
    if (to <= from || !m_file.seek(from))
        return bytes;
    const qint64 got = m_file.read(bytes.data() + (from - offset), to - from);
    if (got > 0)
        m_bytesRead = got;
    return bytes;
}

} // namespace audioinfo
