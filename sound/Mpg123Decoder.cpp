/*
 * Decodes MPEG audio through libmpg123. open() turns away other containers by their first bytes,
 * pins the output to signed 16-bit in the file's first format, scans for the exact length and
 * hands the handle to the decoder. The decoder reads whole frames and seeks by sample until its
 * destructor closes and deletes the handle.
 */
#include "sound/Mpg123Decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace sound {

namespace {

bool isOtherContainer(const std::string& path)
{
    unsigned char head[16] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Reads up to 16 bytes; a file that cannot be opened, or one under four bytes, is not counted
    // as another container here.
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char asf[] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
    if (n >= 8 && std::memcmp(head, asf, 8) == 0)
        return true;
    if (n < 4)
        return false;
    for (const char* magic : {"RIFF", "OggS", "fLaC", "FORM", "MThd"})
        if (std::memcmp(head, magic, 4) == 0)
            return true;
    return false;
}

} // namespace

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::open(const std::string& path)
{
    static std::once_flag initOnce;
    // The library is initialised once per process, by whichever thread opens first.
    std::call_once(initOnce, [] { mpg123_init(); });
    if (isOtherContainer(path))
        return nullptr;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h)
        return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Always signed 16-bit at the file's own rate and channel count.
    mpg123_format_none(h);
    // Every rate the library supports is allowed, mono or stereo, but only as signed 16-bit, so
    // getformat reports the file's own rate.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path.c_str()) != MPG123_OK
        || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || channels < 1 || channels > 2 || mpg123_scan(h) != MPG123_OK) {
        // Every failure after mpg123_new deletes the handle.
        mpg123_delete(h);
        return nullptr;
    }
    // Only the first format is played: a later change of format in a broken file must not
    // change the frame size under the mixer.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
    // A negative length from libmpg123 is kept as -1, meaning unknown.
    const off_t length = mpg123_length(h);
    return std::unique_ptr<Mpg123Decoder>(
        new Mpg123Decoder(h, unsigned(rate), unsigned(channels), length >= 0 ? length : -1));
}

Mpg123Decoder::Mpg123Decoder(mpg123_handle* handle, unsigned rate, unsigned channels,
                             std::int64_t frames)
    : m_handle(handle), m_rate(rate), m_channels(channels), m_frames(frames)
{
}

Mpg123Decoder::~Mpg123Decoder()
{
    mpg123_close(m_handle);
    mpg123_delete(m_handle);
}

std::size_t Mpg123Decoder::read(std::int16_t* out, std::size_t frames)
{
    const size_t frameBytes = m_channels * sizeof(std::int16_t);
    unsigned char* dest = reinterpret_cast<unsigned char*>(out);
    size_t total = 0;
    const size_t wanted = frames * frameBytes;
    while (total < wanted) {
        size_t done = 0;
        const int rc = mpg123_read(m_handle, dest + total, wanted - total, &done);
        total += done;
        // A format notice or a partial read keeps filling the buffer; an error, or OK with nothing
        // read, ends the loop.
        if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0))
            continue;
        if (rc != MPG123_OK || done == 0)
            break;
    }
    // Bytes of a partial frame are not counted: 6 bytes in stereo give 1 frame.
    return total / frameBytes;
}

bool Mpg123Decoder::seek(std::int64_t frame)
{
    if (frame < 0 || (m_frames >= 0 && frame > m_frames))
        return false;
    // A seek counts only if it lands on exactly that sample; a frame equal to the length is
    // allowed.
    return mpg123_seek(m_handle, off_t(frame), SEEK_SET) == off_t(frame);
}

} // namespace sound
