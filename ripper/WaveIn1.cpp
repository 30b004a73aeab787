/*
 * Opens a WAV file, walks its RIFF chunks to take the PCM format from "fmt " and find "data", then
 * hands out that chunk's bytes in whole sample frames. Open() resets the object through Close(),
 * and readHeader() leaves the file positioned at the first data byte with the data size cut to the
 * file's length and to a whole number of frames. Read() advances the delivered position under the
 * same mutex that Close() takes.
 */
#include "ripper/WaveIn1.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint16 formatPcm = 1;
// The extensible tag stores its real format in the first two bytes of the sub-format field at
// offset 24 of the format chunk.
constexpr quint16 formatExtensible = 0xFFFE;

// The caller must ensure that at + 4 bytes lie inside the array; no bounds check is made here.
quint32 le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

bool TWaveIn::Open(QString* error)
{
    // Closing first resets the size and position left by an earlier open, so Open() can be called
    // again.
    Close();
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    if (!readHeader(error)) {
        // Closing on a bad header keeps isOpen() false, so Read() answers -1 rather than reading
        // from a half-parsed file.
        Close();
        return false;
    }
    return true;
}

// Walks the RIFF chunks up to "data"; "fmt " must come before it. A data size past the end of
// the file (a writer that never finished its header) is cut to what the file holds.
bool TWaveIn::readHeader(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 %2").arg(m_fileName, why);
        return false;
    };
    const QByteArray riff = m_file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("is not a WAV file."));
    bool haveFormat = false;
    for (;;) {
        const QByteArray chunk = m_file.read(8);
        if (chunk.size() < 8)
            return fail(QStringLiteral("has no audio data."));
        const QByteArray id = chunk.left(4);
        const qint64 size = le32(chunk, 4);
        const qint64 body = m_file.pos();
        if (id == "fmt ") {
            if (size < 16)
                return fail(QStringLiteral("is not a WAV file."));
            // The fields we need are in the first 40 bytes; a header claiming a larger format
            // chunk is not read whole (it may claim gigabytes).
            const QByteArray fmt = m_file.read(std::min<qint64>(size, 64));
            if (fmt.size() < 16)
                return fail(QStringLiteral("is not a WAV file."));
            const quint16 tag = le16(fmt, 0);
            // The size check of 26 must come before le16(fmt, 24), or the read would run past a
            // short format chunk.
            const bool extensiblePcm = tag == formatExtensible && fmt.size() >= 26 && le16(fmt, 24) == formatPcm;
            m_channels = le16(fmt, 2);
            m_sampleRate = int(le32(fmt, 4));
            m_bitsPerSample = le16(fmt, 14);
            // Requiring at least one channel and 8 bits makes frameBytes() at least 1, which the
            // data branch and Read() divide by.
            if ((tag != formatPcm && !extensiblePcm) || m_channels < 1 || m_sampleRate < 1 || m_bitsPerSample < 8
                || m_bitsPerSample > 32)
                return fail(QStringLiteral("is not a PCM WAV file."));
            haveFormat = true;
            // Chunk bodies are padded to an even length: a 17-byte chunk is skipped as 18 bytes.
            if (!m_file.seek(body + size + (size & 1)))
                return fail(QStringLiteral("has no audio data."));
        } else if (id == "data") {
            if (!haveFormat)
                return fail(QStringLiteral("is not a WAV file."));
            const qint64 start = m_file.pos();
            // If a header claims 1,000,000 bytes but 600,003 remain, 600,003 is kept; with 4-byte
            // frames, the next line trims it to 600,000.
            m_dataSize = std::min(size, m_file.size() - start);
            m_dataSize -= m_dataSize % frameBytes();
            m_position = 0;
            return true;
        } else if (!m_file.seek(body + size + (size & 1))) {
            return fail(QStringLiteral("has no audio data."));
        }
    }
}

void TWaveIn::Close()
{
    std::lock_guard guard(m_reading);
    m_file.close();
    m_dataSize = 0;
    m_position = 0;
}

qint64 TWaveIn::Read(char* buffer, qint64 maxBytes)
{
    std::lock_guard guard(m_reading);
    if (!m_file.isOpen())
        return -1;
    // If maxBytes is 4099 and frames are 4 bytes, 4096 bytes are read.
    qint64 wanted = std::min(maxBytes, m_dataSize - m_position);
    wanted -= wanted % frameBytes();
    // Returns 0 at the end of the data, and also when maxBytes is smaller than one frame.
    if (wanted <= 0)
        return 0;
    const qint64 got = m_file.read(buffer, wanted);
    // A short read is reported as -1 and the position is not advanced.
    if (got != wanted)
        return -1;
    m_position += got;
    return got;
}
