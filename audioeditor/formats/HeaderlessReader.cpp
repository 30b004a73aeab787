/*
 * Opens headerless sample files with libsndfile by handing it the layout the caller supplies.
 * openRaw and openVox pick the libsndfile format code, then share open(). open() validates the
 * path and opens it through a file descriptor. Each opener then records the stored sample width in
 * m_stored. The reader owns both the SNDFILE and the descriptor, and its destructor closes them.
 */
#include "audioeditor/formats/HeaderlessReader.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audioeditor::formats {

std::unique_ptr<HeaderlessReader> HeaderlessReader::openRaw(const std::string& path, const RawSettings& settings,
                                                            std::string& error)
{
    // PCM 16-bit is the default; A-law and µ-law replace it. Every raw variant is read as
    // little-endian.
    int encoding = SF_FORMAT_PCM_16;
    if (settings.compression == RawCompression::ALaw)
        encoding = SF_FORMAT_ALAW;
    else if (settings.compression == RawCompression::MuLaw)
        encoding = SF_FORMAT_ULAW;
    auto reader = open(path, SF_FORMAT_RAW | encoding | SF_ENDIAN_LITTLE, settings.sampleRate, settings.channels, error);
    if (reader)
        reader->m_stored.bitsPerSample = settings.compression == RawCompression::Pcm16 ? 16 : 8;
    if (reader && settings.compression == RawCompression::Pcm16)
        reader->m_stored.littleEndianPcm16 = true;
    return reader;
}

std::unique_ptr<HeaderlessReader> HeaderlessReader::openVox(const std::string& path, int sampleRate, std::string& error)
{
    // VOX is always opened as one channel.
    auto reader = open(path, SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM, sampleRate, 1, error);
    if (reader)
        reader->m_stored.bitsPerSample = 4;
    return reader;
}

std::unique_ptr<HeaderlessReader> HeaderlessReader::open(const std::string& path, int format, int rate, int channels,
                                                         std::string& error)
{
    // libsndfile cannot infer rate or channels from a raw file, so both must be positive before
    // anything is opened.
    if (rate <= 0 || channels <= 0) {
        error = "The sample rate and channels of the raw file are not set.";
        return nullptr;
    }
    // O_NONBLOCK keeps opening a FIFO or device from blocking before fstat rejects it as not a
    // regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path + " cannot be read.";
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file.";
        return nullptr;
    }
    // An empty file is refused here, before libsndfile opens it.
    if (st.st_size == 0) {
        ::close(fd);
        error = path + " is empty.";
        return nullptr;
    }
    SF_INFO info{};
    info.format = format;
    info.samplerate = rate;
    info.channels = channels;
    // SF_FALSE leaves the descriptor open when sf_close runs. It is closed separately here on
    // failure and in the destructor otherwise.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        ::close(fd);
        // sf_strerror(nullptr) reports the error of the last failed open.
        error = std::string("The raw samples cannot be read: ") + sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<HeaderlessReader> reader(new HeaderlessReader());
    reader->m_file = file;
    reader->m_fd = fd;
    reader->m_channels = unsigned(channels);
    reader->m_rate = unsigned(rate);
    // libsndfile derives the length from the file size. For example, 1,000,001 bytes of stereo
    // 16-bit PCM is 250,000 four-byte frames, with the stray byte dropped.
    reader->m_length = info.frames;
    return reader;
}

HeaderlessReader::~HeaderlessReader()
{
    if (m_file)
        sf_close(m_file);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::int64_t HeaderlessReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    const sf_count_t got = sf_readf_short(m_file, interleaved, frames);
    // Any libsndfile error fails the whole call with -1, even if some frames were read; the text
    // is kept in m_error.
    if (got < 0 || sf_error(m_file) != SF_ERR_NO_ERROR) {
        m_error = sf_strerror(m_file);
        return -1;
    }
    return got;
}

std::int64_t HeaderlessReader::read(float* interleaved, std::int64_t frames)
{
    // 16-bit and 8-bit codes are all exact as float; libsndfile scales by 1 / 32768.
    sf_command(m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const sf_count_t got = sf_readf_float(m_file, interleaved, frames);
    if (got < 0 || sf_error(m_file) != SF_ERR_NO_ERROR) {
        m_error = sf_strerror(m_file);
        return -1;
    }
    return got;
}

bool HeaderlessReader::seek(std::int64_t frame)
{
    // Succeeds only when libsndfile lands on exactly the requested frame.
    return sf_seek(m_file, frame, SEEK_SET) == frame;
}

} // namespace audioeditor::formats
