#include "tags/ID3v2Body.h"

namespace tags::id3v2 {

namespace {

// Small enough that the usual tag of a few hundred bytes costs one short read, large enough
// that a tag of many frames is not read in crumbs; large bodies are skipped by seeking.
constexpr qint64 kReadAhead = 8 * 1024;

} // namespace

ID3v2Body::ID3v2Body(QIODevice& device, qint64 start, qint64 end, bool unsynchronised)
    : m_device(device), m_position(start), m_end(end), m_unsynchronised(unsynchronised)
{
}

bool ID3v2Body::fill()
{
    if (m_next < m_buffer.size())
        return true;
    if (m_position >= m_end)
        return false;
    if (m_peekedAt == m_position && !m_peeked.isEmpty()) {
        m_buffer = std::move(m_peeked);
    } else {
        if (!m_device.seek(m_position))
            return false;
        m_buffer = m_device.read(qMin(kReadAhead, m_end - m_position));
    }
    m_peeked.clear();
    m_peekedAt = -1;
    m_next = 0;
    if (m_buffer.isEmpty())
        return false;
    m_position += m_buffer.size();
    return true;
}

QByteArray ID3v2Body::peek(qint64 ahead, qint64 count)
{
    const qint64 at = storedOffset() + ahead;
    if (ahead < 0 || count <= 0 || at >= m_end)
        return {};
    const qint64 bufferStart = m_position - m_buffer.size();
    if (at + count <= m_position)
        return m_buffer.mid(qsizetype(at - bufferStart), qsizetype(count));
    if (m_peekedAt != at || m_peeked.size() < qMin(count, m_end - at)) {
        m_peeked.clear();
        m_peekedAt = -1;
        if (!m_device.seek(at))
            return {};
        // Only what was asked for: the reads that follow then go on in order from there, which
        // a buffered file serves from what it has read already.
        m_peeked = m_device.read(qMin(count, m_end - at));
        m_peekedAt = at;
    }
    return m_peeked.left(qsizetype(count));
}

bool ID3v2Body::atEnd() const
{
    return m_next >= m_buffer.size() && m_position >= m_end;
}

QByteArray ID3v2Body::read(qint64 count)
{
    QByteArray out;
    while (out.size() < count && fill()) {
        if (!m_unsynchronised) {
            const qsizetype take = qsizetype(qMin<qint64>(count - out.size(), m_buffer.size() - m_next));
            out.append(m_buffer.constData() + m_next, take);
            m_next += take;
            continue;
        }
        const char byte = m_buffer.at(m_next++);
        const bool stuffed = m_afterFF && byte == '\0';
        m_afterFF = quint8(byte) == 0xFF;
        if (!stuffed)
            out.append(byte);
    }
    return out;
}

bool ID3v2Body::skip(qint64 count)
{
    if (!m_unsynchronised) {
        // Stored bytes are the frame bytes: move without reading.
        const qint64 buffered = m_buffer.size() - m_next;
        if (count <= buffered) {
            m_next += qsizetype(count);
            return true;
        }
        const qint64 rest = count - buffered;
        m_next = m_buffer.size();
        if (rest > m_end - m_position) {
            m_position = m_end;
            return false;
        }
        m_position += rest;
        return true;
    }
    while (count > 0) {
        const QByteArray part = read(qMin(count, kReadAhead));
        if (part.isEmpty())
            return false;
        count -= part.size();
    }
    return true;
}

} // namespace tags::id3v2
