#include "audioinfo/TWAVfile.h"

#include "audioinfo/ByteFields.h"
#include "audioinfo/ReadOnlyFile.h"

#include <algorithm>

namespace {

constexpr qint64 kHeaderSize = 44;
constexpr qint64 kRiffHeaderSize = 12;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kFormatSize = 16;  // the PCM fields every format chunk starts with

} // namespace

TWAVfile::TWAVfile()
{
    reset();
}

void TWAVfile::reset()
{
    m_valid = false;
    m_formatTag = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_bitsPerSample = 0;
    m_fileSize = 0;
    m_dataOffset = -1;
    m_dataSize = 0;
    m_duration = 0;
}

bool TWAVfile::ReadFromFile(const QString& path)
{
    reset();
    audioinfo::ReadOnlyFile file(path);
    // Even the smallest real WAVE file has its 44 bytes of RIFF, format and data headers.
    const QByteArray head = file.readAt(0, kHeaderSize);
    if (file.bytesRead() < kHeaderSize || !audioinfo::hasMarker(head, 0, "RIFF")
        || !audioinfo::hasMarker(head, 8, "WAVE"))
        return false;
    m_fileSize = qint64(audioinfo::le32(head, 4)) + 8;

    bool haveFormat = false;
    qint64 position = kRiffHeaderSize;
    while (position + kChunkHeaderSize <= file.size() && !(haveFormat && m_dataOffset >= 0)) {
        const QByteArray chunk = file.readAt(position, kChunkHeaderSize);
        const qint64 size = audioinfo::le32(chunk, 4);
        const qint64 body = position + kChunkHeaderSize;
        if (audioinfo::hasMarker(chunk, 0, "fmt ") && !haveFormat) {
            const QByteArray format = file.readAt(body, kFormatSize);
            haveFormat = size >= kFormatSize && file.bytesRead() == kFormatSize;
            m_formatTag = audioinfo::le16(format, 0);
            m_channels = audioinfo::le16(format, 2);
            m_sampleRate = audioinfo::le32(format, 4);
            m_bitsPerSample = audioinfo::le16(format, 14);
        } else if (audioinfo::hasMarker(chunk, 0, "data") && m_dataOffset < 0) {
            m_dataOffset = body;
            // A header may claim more than was written (a cut file, a stream that never
            // finished its header): only what is there is audio.
            m_dataSize = std::min(size, file.size() - body);
        }
        position = body + size + (size & 1);  // chunks are padded to even sizes
    }

    m_valid = haveFormat && m_dataOffset >= 0 && (m_channels == 1 || m_channels == 2)
        && m_sampleRate > 0 && m_bitsPerSample > 0;
    if (m_valid)
        m_duration = double(m_dataSize) * 8 / m_sampleRate / m_bitsPerSample / m_channels;
    return m_valid;
}
