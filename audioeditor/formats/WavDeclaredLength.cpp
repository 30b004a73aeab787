/*
 * Reads a RIFF WAVE header chunk by chunk up to the data chunk, noting the fmt chunk's block
 * align, and returns the data size divided by it, or -1.
 */
#include "audioeditor/formats/WavDeclaredLength.h"

#include <QFile>
#include <QtEndian>

namespace audioeditor::formats {

std::int64_t wavDeclaredFrames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint16 blockAlign = 0;
    // Walk the chunks up to the data chunk; a bounded number, so a crafted file cannot loop.
    for (int chunks = 0; chunks < 64; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("fmt ")) {
            // At most 16 bytes are read, 14 being enough to reach block align at offset 12; the
            // seek then skips the rest of the chunk and its pad.
            const QByteArray fmt = file.read(qMin<qint64>(size, 16));
            if (fmt.size() < 14)
                return -1;
            blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
            if (!file.seek(file.pos() + (size - fmt.size()) + (size & 1)))
                return -1;
            continue;
        }
        if (header.startsWith("data"))
            return blockAlign == 0 || size == 0 || size == 0xFFFFFFFFu ? -1 : std::int64_t(size / blockAlign);
        if (!file.seek(file.pos() + qint64(size) + (size & 1)))
            return -1;
    }
    return -1;
}

} // namespace audioeditor::formats
