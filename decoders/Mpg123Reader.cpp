/*
 * Decodes MPEG audio with libmpg123 into 16-bit interleaved samples; float reads go through the
 * same path in blocks and are converted afterwards. open() restricts the output to signed 16 bits,
 * opens the file and checks the first format and layer. Unless the caller already knows the frame
 * count, it then scans the whole file for the exact length. read() records a failure in m_failed,
 * which keeps later reads at -1 until a successful seek() clears it.
 */
#include "decoders/Mpg123Reader.h"

#include "decoders/FileHead.h"
#include "decoders/SampleConversion.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace decoders {

namespace {

// Block size of the float path, which bounds m_scratch to 4096 frames.
constexpr std::int64_t kConvertFrames = 4096;

std::string textOf(const mpg123_string* text)
{
    if (!text || !text->p || text->fill == 0)
        return {};
    return std::string(text->p, strnlen(text->p, text->fill));
}

std::string latin1Field(const char* field, std::size_t size)
{
    std::string utf8;
    // ID3v1 fields need not end in NUL, so size bounds the walk.
    for (std::size_t i = 0; i < size && field[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            // Latin-1 bytes above 0x7f become two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
            utf8 += char(0xc0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3f));
        }
    }
    return utf8;
}

// Nothing but spaces: the ID3v1 field is asked instead.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

} // namespace

std::unique_ptr<Mpg123Reader> Mpg123Reader::open(const std::string& path, std::string& error,
                                                 const Mpg123Options& options)
{
    static std::once_flag initOnce;
    // call_once runs the library setup a single time, even when readers open on several threads.
    std::call_once(initOnce, [] { mpg123_init(); });
    int status = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &status);
    if (!mh) {
        error = "The MP3 decoder could not be started";
        return nullptr;
    }
    // The reader owns the handle from here, so every early return below deletes it.
    std::unique_ptr<Mpg123Reader> reader(new Mpg123Reader(mh, options.strict));
    if (!isReadableRegularFile(path)) {
        error = path + " is not a readable file";
        return nullptr;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Sixteen-bit output at the stream's own rate and channel count, like `mpg123 -w`.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Every rate the library supports is allowed, in mono or stereo, always as signed 16-bit.
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        error = path + " is not an MP3 file";
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo frame{};
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || mpg123_info(mh, &frame) != MPG123_OK
        || rate <= 0 || channels < 1 || channels > 2 || (options.layer3Only && frame.layer != 3)) {
        error = path + (options.layer3Only ? " is not an MPEG layer III file" : " is not an MPEG audio file");
        return nullptr;
    }
    reader->m_rate = unsigned(rate);
    reader->m_channels = unsigned(channels);
    reader->m_stored.mpegLayer = frame.layer;
    // A length supplied by the caller skips the scan, which would read the whole file.
    if (options.knownFrames > 0) {
        reader->m_length = options.knownFrames;
        reader->readTags();
        return reader;
    }
    // Before the scan the length comes from the info frame (or the file size); after it, from
    // the frames really present. Far fewer frames than declared means a cut file.
    const off_t declared = mpg123_length(mh);
    reader->m_stored.declaredFrames = declared > 0 ? declared : -1;
    if (mpg123_scan(mh) != MPG123_OK) {
        error = path + " cannot be read to its end";
        return nullptr;
    }
    const off_t present = mpg123_length(mh);
    // Strict mode refuses a file with less than nine tenths of its declared length: a declared
    // 1000000 needs at least 900000 present.
    if (options.strict && (present <= 0 || (declared > 0 && present < declared - declared / 10))) {
        error = path + (present <= 0 ? " holds no sound" : " is cut short");
        return nullptr;
    }
    if (!options.strict) {
        // Without strict mode, only the first rate and channel count stay allowed for output.
        mpg123_format_none(mh);
        mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
    }
    reader->m_length = present >= 0 ? present : -1;
    reader->readTags();
    return reader;
}

Mpg123Reader::Mpg123Reader(mpg123_handle* handle, bool strict)
    : AudioReader(ReaderKind::Mpeg)
    , m_handle(handle)
    , m_strict(strict)
{}

Mpg123Reader::~Mpg123Reader()
{
    mpg123_close(m_handle);
    mpg123_delete(m_handle);
}

void Mpg123Reader::readTags()
{
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(m_handle, &v1, &v2) != MPG123_OK)
        return;
    std::string title, artist;
    if (v2) {
        title = textOf(v2->title);
        artist = textOf(v2->artist);
    }
    if (v1) {
        // ID3v2 text wins; the ID3v1 field fills in only where that text is empty or blank.
        if (blank(title))
            title = latin1Field(v1->title, sizeof v1->title);
        if (blank(artist))
            artist = latin1Field(v1->artist, sizeof v1->artist);
    }
    if (!title.empty())
        m_tags.emplace_back("title", title);
    if (!artist.empty())
        m_tags.emplace_back("artist", artist);
}

std::int64_t Mpg123Reader::read(std::int16_t* interleaved, std::int64_t frames)
{
    if (m_failed)
        return -1;
    if (frames <= 0)
        return 0;
    const std::size_t frameBytes = m_channels * sizeof(std::int16_t);
    unsigned char* dest = reinterpret_cast<unsigned char*>(interleaved);
    const std::size_t wanted = std::size_t(frames) * frameBytes;
    std::size_t total = 0;
    while (total < wanted) {
        std::size_t done = 0;
        const int rc = mpg123_read(m_handle, dest + total, wanted - total, &done);
        total += done;
        // A new format is accepted unless strict mode sees the rate or the channel count change;
        // then reading stops with an error.
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_handle, &rate, &channels, &encoding);
            if (m_strict && (rate != long(m_rate) || unsigned(channels) != m_channels)) {
                m_error = "The stream changes its format midway";
                m_failed = true;
                break;
            }
            continue;
        }
        if (rc == MPG123_OK && done > 0)
            continue;
        // OK with no bytes, or DONE, is the end of the stream.
        if (rc == MPG123_OK || rc == MPG123_DONE)
            break;
        m_error = mpg123_strerror(m_handle);
        m_failed = true;
        break;
    }
    const std::int64_t got = std::int64_t(total / frameBytes);
    // Frames read before a failure are returned first; m_failed makes the next call answer -1.
    return m_failed && got == 0 ? -1 : got;
}

std::int64_t Mpg123Reader::read(float* interleaved, std::int64_t frames)
{
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t want = std::min(kConvertFrames, frames - done);
        m_scratch.resize(std::size_t(want) * m_channels);
        const std::int64_t got = read(m_scratch.data(), want);
        if (got < 0)
            return done > 0 ? done : -1;
        toFloat(m_scratch.data(), interleaved + done * m_channels, std::size_t(got) * m_channels);
        done += got;
        // A short block means the end or a failure, so no further block is asked for.
        if (got < want)
            break;
    }
    return done;
}

bool Mpg123Reader::seek(std::int64_t frame)
{
    if (frame < 0 || (m_length >= 0 && frame > m_length))
        return false;
    // mpg123_seek answers the offset it reached; anything but the exact frame counts as a failure.
    if (mpg123_seek(m_handle, off_t(frame), SEEK_SET) != off_t(frame))
        return false;
    m_failed = false;
    return true;
}

} // namespace decoders
