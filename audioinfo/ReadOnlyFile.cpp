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
    // Only the bytes the file does not fill are zeroed: most reads fill the whole block.
    QByteArray bytes(count, Qt::Uninitialized);
    char* data = bytes.data();
    // The part of [offset, offset + count) that lies inside the file.
    const qint64 from = std::max<qint64>(offset, 0);
    const qint64 to = std::min(offset + count, m_size);
    qint64 got = 0;
    if (m_open && to > from && m_file.seek(from))
        got = std::max<qint64>(m_file.read(data + (from - offset), to - from), 0);
    m_bytesRead = got;
    const qint64 filledFrom = got > 0 ? from - offset : count;
    const qint64 filledTo = got > 0 ? filledFrom + got : count;
    std::fill(data, data + filledFrom, '\0');
    std::fill(data + filledTo, data + count, '\0');
    return bytes;
}

} // namespace audioinfo
