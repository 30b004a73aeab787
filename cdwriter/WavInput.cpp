#include "cdwriter/WavInput.h"

#include <QFile>

#include <sndfile.h>

namespace cdwriter {

bool WavInput::open(const QString& path)
{
    if (!m_reader.open(path)) {
        m_error = m_reader.errorString();
        return false;
    }
    // Compressed formats libsndfile also reads (FLAC, Vorbis, MPEG) are not PCM; MP3 goes to
    // its own decoder, which knows its exact length.
    if (m_reader.bitsPerSample() == 0) {
        m_error = QStringLiteral("%1 is not PCM audio").arg(path);
        m_reader.close();
        return false;
    }
    if (m_reader.frames() <= 0 || m_reader.channels() < 1 || m_reader.sampleRate() < 1) {
        m_error = QStringLiteral("%1 holds no sound").arg(path);
        m_reader.close();
        return false;
    }
    // The shared reader does not carry the text chunks; ask libsndfile for them directly.
    SF_INFO info{};
    if (SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info)) {
        if (const char* title = sf_get_string(file, SF_STR_TITLE))
            m_title = QString::fromUtf8(title).trimmed();
        if (const char* artist = sf_get_string(file, SF_STR_ARTIST))
            m_performer = QString::fromUtf8(artist).trimmed();
        sf_close(file);
    }
    return true;
}

std::int64_t WavInput::readInt16(std::int16_t* interleaved, std::int64_t frames)
{
    const std::int64_t got = m_reader.readInt16(interleaved, frames);
    if (got < 0)
        m_error = m_reader.errorString();
    return got;
}

std::int64_t WavInput::readFloat(float* interleaved, std::int64_t frames)
{
    const std::int64_t got = m_reader.readFloat(interleaved, frames);
    if (got < 0)
        m_error = m_reader.errorString();
    return got;
}

} // namespace cdwriter
