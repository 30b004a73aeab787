/*
 * Opens an audio file through libsndfile after a plain open and fstat confirm the path is a
 * regular file, records the stored format, then reads interleaved frames as 16-bit integers or
 * floats, or seeks. open() runs close() first, so a refused open leaves every field at zero and no
 * file held. Every read passes through finishRead, which turns a failed read into -1 with a
 * message and otherwise advances m_position by the frames read. Float-stored files read as 16-bit
 * integers are converted here rather than by libsndfile.
 */
#include "audiofile/AudioFileReader.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace audiofile {

namespace {

// m_file is kept as void*; this casts it back to the libsndfile handle.
SNDFILE* handle(void* file)
{
    return static_cast<SNDFILE*>(file);
}

// Stored bits per sample from the libsndfile subtype; compressed and unlisted subtypes give 0,
// which bitsPerSample() then reports.
int bitsOf(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

} // namespace

AudioFileReader::~AudioFileReader()
{
    close();
}

bool AudioFileReader::open(const QString& path)
{
    // Closing first drops any earlier file, so nothing of it survives a refused open.
    close();
    m_path = path;
    m_error.clear();
    const QByteArray native = QFile::encodeName(path);
    // Only regular files: a FIFO or a device would block the open or deliver endless bytes.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor is back in blocking mode; SF_TRUE lets libsndfile close it in sf_close.
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    // With a null handle sf_strerror reports the error of the last failed open.
    if (!file) {
        m_error = QStringLiteral("%1 is not an audio file that can be read (%2)")
                      .arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        return false;
    }
    // Zero frames is accepted: an empty file opens, and its first read returns 0.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        m_error = QStringLiteral("%1 has no usable audio format").arg(path);
        return false;
    }
    m_file = file;
    m_sampleRate = info.samplerate;
    m_channels = info.channels;
    // Example: a 16-bit WAV has subtype PCM_16, so m_bits is 16 and m_float false.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    m_bits = bitsOf(subtype);
    m_float = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // WAV, WAVEX and RF64 store PCM little-endian; other containers qualify only when their endian
    // field says little explicitly.
    m_littleEndianPcm16 = subtype == SF_FORMAT_PCM_16
        && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64
            || endian == SF_ENDIAN_LITTLE);
    m_frames = info.frames;
    m_position = 0;
    return true;
}

void AudioFileReader::close()
{
    if (m_file)
        sf_close(handle(m_file));
    m_file = nullptr;
    m_sampleRate = m_channels = m_bits = 0;
    m_float = m_littleEndianPcm16 = false;
    m_frames = m_position = 0;
}

bool AudioFileReader::isCdAudio() const
{
    return m_file && m_littleEndianPcm16 && m_channels == 2 && m_sampleRate == 44100;
}

std::int64_t AudioFileReader::finishRead(std::int64_t got, std::int64_t asked)
{
    // A short count alone is the end of the file; it becomes -1 only when libsndfile also reports
    // an error. On failure m_position stays where it was.
    if (got < 0 || (got < asked && sf_error(handle(m_file)) != SF_ERR_NO_ERROR)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, QString::fromUtf8(sf_strerror(handle(m_file))));
        return -1;
    }
    m_position += got;
    return got;
}

std::int64_t AudioFileReader::readInt16(std::int16_t* interleaved, std::int64_t frames)
{
    if (!m_file || frames <= 0)
        return 0;
    if (!m_float)
        return finishRead(sf_readf_short(handle(m_file), interleaved, frames), frames);
    // libsndfile would round float samples of -1.0 .. 1.0 to silence, or scale them by the
    // file's peak; a float of s / 32768 must come back as s.
    std::vector<float> floats(std::size_t(frames * m_channels));
    // Only the frames actually read are converted; on -1 the loop does not run and -1 is returned.
    const std::int64_t got = finishRead(sf_readf_float(handle(m_file), floats.data(), frames), frames);
    // Example: 0.5 gives 16384; 1.0 gives 32768, clamped to 32767; -1.0 gives -32768.
    for (std::int64_t i = 0; i < got * m_channels; ++i)
        interleaved[i] = std::int16_t(std::clamp(std::lrint(double(floats[std::size_t(i)]) * 32768.0), -32768L, 32767L));
    return got;
}

std::int64_t AudioFileReader::readFloat(float* interleaved, std::int64_t frames)
{
    if (!m_file || frames <= 0)
        return 0;
    return finishRead(sf_readf_float(handle(m_file), interleaved, frames), frames);
}

bool AudioFileReader::seek(std::int64_t frame)
{
    // Seeking to m_frames itself is allowed; reads from there return 0.
    if (!m_file || frame < 0 || frame > m_frames)
        return false;
    if (sf_seek(handle(m_file), frame, SEEK_SET) < 0)
        return false;
    // The position changes only after libsndfile has accepted the seek.
    m_position = frame;
    return true;
}

} // namespace audiofile
