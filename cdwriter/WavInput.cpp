#include "cdwriter/WavInput.h"

#include <QFile>

#include <cstring>

#include <sndfile.h>

namespace cdwriter {

namespace {

std::uint32_t le32(const char* bytes)
{
    return std::uint32_t(std::uint8_t(bytes[0])) | std::uint32_t(std::uint8_t(bytes[1])) << 8
           | std::uint32_t(std::uint8_t(bytes[2])) << 16 | std::uint32_t(std::uint8_t(bytes[3])) << 24;
}

// True for a RIFF WAVE file whose data chunk announces more bytes than the file holds: a cut
// copy or an interrupted download. libsndfile would quietly read what is there.
bool wavDataCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    qint64 offset = 12;
    // Chunks are walked from header to header; a few hundred is more than any real file has.
    for (int chunk = 0; chunk < 512 && offset + 8 <= fileSize; ++chunk) {
        char chunkHeader[8];
        if (!file.seek(offset) || file.read(chunkHeader, 8) != 8)
            return false;
        const std::uint32_t size = le32(chunkHeader + 4);
        if (std::memcmp(chunkHeader, "data", 4) == 0)
            // 0 and 0xFFFFFFFF are what streaming writers leave when they cannot seek back.
            return size != 0 && size != 0xffffffffu && offset + 8 + qint64(size) > fileSize;
        offset += 8 + qint64(size) + (size & 1);
    }
    return false;
}

} // namespace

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
    if (wavDataCutShort(path)) {
        m_error = QStringLiteral("%1 is cut short").arg(path);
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
