/*
 * Reads an audio file through decoders::SndfileReader and hands out its frames as 16-bit
 * little-endian PCM, counting delivered bytes against a size fixed at Open(); m_reading keeps
 * Open, Close and Read from overlapping.
 */
#include "oggenc/WaveIn1.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

bool TWaveIn::Open(QString* error)
{
    Close();
    std::lock_guard guard(m_reading);
    std::string why;
    m_reader = decoders::SndfileReader::open(QFile::encodeName(m_fileName).toStdString(), why);
    if (!m_reader) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    if (m_reader->storedFormat().bitsPerSample == 0) {
        m_reader.reset();
        if (error)
            *error = QStringLiteral("%1 is not a PCM audio file.").arg(m_fileName);
        return false;
    }
    // The size counts delivered 16-bit samples, not stored ones: 44100 stereo frames give 44100 ×
    // 4 = 176400 bytes whatever the file's sample size.
    m_size = m_reader->lengthFrames() * frameBytes();
    m_position = 0;
    return true;
}

void TWaveIn::Close()
{
    std::lock_guard guard(m_reading);
    m_reader.reset();
    m_size = 0;
    m_position = 0;
}

qint64 TWaveIn::Read(char* buffer, qint64 maxBytes)
{
    std::lock_guard guard(m_reading);
    if (!m_reader)
        return -1;
    const qint64 frameSize = frameBytes();
    // Rounds down to whole frames: with 4-byte stereo frames, a request for 10 bytes gives 2
    // frames, 8 bytes.
    const qint64 wanted = std::min(maxBytes, m_size - m_position) / frameSize;
    if (wanted <= 0)
        return 0;
    auto* samples = reinterpret_cast<std::int16_t*>(buffer);
    // A file cut short after it was opened ends in a read error, not in silence.
    if (m_reader->read(samples, wanted) != wanted)
        return -1;
    // Samples arrive in host order; only big-endian hosts swap them.
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (qint64 i = 0; i < wanted * channels(); ++i)
            samples[i] = qToLittleEndian(samples[i]);
    }
    m_position += wanted * frameSize;
    return wanted * frameSize;
}
