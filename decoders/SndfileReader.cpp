/*
 * Opens a file through libsndfile after checking its descriptor is a regular file, and refuses Ogg
 * and MPEG files. It records the channels, rate, length, stored sample format, title and artist.
 * Samples of 16 bits or fewer read straight through sf_readf_short. Wider ones pass through a
 * float scratch buffer in pieces and are rounded by toInt16. finishRead tells a short read at the
 * end of the file from one caused by an error.
 */
#include "decoders/SndfileReader.h"

#include "decoders/FileHead.h"
#include "decoders/SampleConversion.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace decoders {

namespace {

// Wider samples are converted in pieces of this many frames, so a read of any size needs no
// more memory than this.
constexpr std::int64_t kConvertFrames = 4096;

// Bits per stored sample for plain PCM and float subtypes; 0 for every other subtype, such as
// A-law, ADPCM or ALAC.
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

// The subtypes that 16-bit reads send through floats and toInt16 instead of sf_readf_short.
bool widerThan16(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
        return true;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<SndfileReader> SndfileReader::open(const std::string& path, std::string& error)
{
    // Only regular files: a FIFO or a device would block the open or deliver endless bytes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "Cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Ogg and ID3-tagged files are turned away before libsndfile parses them.
    const FileHead head = FileHead::of(path);
    if (head.isOgg() || head.startsWithId3()) {
        ::close(fd);
        error = path + " is not an audio file that can be read (Ogg and MPEG files have readers of their own)";
        return nullptr;
    }
    SF_INFO info{};
    // SF_TRUE gives the descriptor to libsndfile, which closes it in sf_close; later failures
    // therefore call sf_close, not ::close.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        error = path + " is not an audio file that can be read (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    const int container = info.format & SF_FORMAT_TYPEMASK;
    // A second check on the container libsndfile found, for Ogg or MPEG files whose first bytes
    // FileHead did not catch.
    if (container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG) {
        sf_close(file);
        error = path + " is not an audio file that can be read (Ogg and MPEG files have readers of their own)";
        return nullptr;
    }
    // Zero frames pass; only a negative count, or no channels or no rate, is refused.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        error = path + " has no usable audio format";
        return nullptr;
    }
    std::unique_ptr<SndfileReader> reader(new SndfileReader(file, path));
    reader->m_channels = unsigned(info.channels);
    reader->m_rate = unsigned(info.samplerate);
    reader->m_length = info.frames;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    StoredFormat& stored = reader->m_stored;
    stored.bitsPerSample = bitsOf(subtype);
    stored.floatSamples = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    // True only for 16-bit PCM stored little-endian: always in WAV, WAVE_FORMAT_EXTENSIBLE and
    // RF64, and in other containers when their endian flag says little.
    stored.littleEndianPcm16 = subtype == SF_FORMAT_PCM_16
        && (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_RF64
            || endian == SF_ENDIAN_LITTLE);
    reader->m_wide = widerThan16(subtype);
    if (const char* title = sf_get_string(file, SF_STR_TITLE))
        reader->m_tags.emplace_back("title", title);
    if (const char* artist = sf_get_string(file, SF_STR_ARTIST))
        reader->m_tags.emplace_back("artist", artist);
    return reader;
}

SndfileReader::SndfileReader(SNDFILE* file, std::string path)
    : AudioReader(ReaderKind::Pcm)
    , m_file(file)
    , m_path(std::move(path))
{}

SndfileReader::~SndfileReader()
{
    sf_close(m_file);
}

std::int64_t SndfileReader::finishRead(std::int64_t got, std::int64_t asked)
{
    // A negative count is an error; a short count means the end of the file unless sf_error
    // reports a failure.
    if (got < 0 || (got < asked && sf_error(m_file) != SF_ERR_NO_ERROR)) {
        m_error = "Cannot read " + m_path + ": " + sf_strerror(m_file);
        return -1;
    }
    return got;
}

std::int64_t SndfileReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    if (frames <= 0)
        return 0;
    if (!m_wide)
        return finishRead(sf_readf_short(m_file, interleaved, frames), frames);
    // libsndfile would truncate wide integers and turn floats of -1.0 .. 1.0 into near-silence.
    std::int64_t done = 0;
    while (done < frames) {
        // Example: 10000 frames are read as 4096, 4096 and 1808, so the scratch never holds more
        // than 4096 frames.
        const std::int64_t want = std::min(kConvertFrames, frames - done);
        m_scratch.resize(std::size_t(want) * m_channels);
        const std::int64_t got = finishRead(sf_readf_float(m_file, m_scratch.data(), want), want);
        // An error in any piece makes the whole read return -1, even after earlier pieces were
        // written.
        if (got < 0)
            return -1;
        toInt16(m_scratch.data(), interleaved + done * m_channels, std::size_t(got) * m_channels);
        done += got;
        // A short piece means the file ended, and the frames converted so far are the result.
        if (got < want)
            break;
    }
    return done;
}

std::int64_t SndfileReader::read(float* interleaved, std::int64_t frames)
{
    if (frames <= 0)
        return 0;
    return finishRead(sf_readf_float(m_file, interleaved, frames), frames);
}

bool SndfileReader::seek(std::int64_t frame)
{
    if (frame < 0 || frame > m_length)
        return false;
    // sf_seek returns the new position, so any other value counts as failure.
    return sf_seek(m_file, frame, SEEK_SET) == frame;
}

} // namespace decoders
