/*
 * Decodes an MPEG layer III file with libmpg123 into interleaved signed 16-bit samples, with float
 * samples derived from them. open() fixes the output to 16 bits at the stream's own rate and
 * channel count and checks that the stream is layer III. It then either takes the caller's frame
 * count or scans the whole file to measure the length, and reads title and performer from the
 * tags. The reads rely on the rate and channel count that open() stores, and readFloat goes
 * through readInt16 and a scratch buffer. Every failure leaves its text in m_error, and the
 * decoder handle lives from the constructor to the destructor.
 */
#include "cdwriter/Mp3Input.h"

#include <QFile>
#include <QFileInfo>

#include <mpg123.h>

#include <cstring>

namespace cdwriter {

namespace {

mpg123_handle* handleOf(void* handle) { return static_cast<mpg123_handle*>(handle); }

QString textOf(const mpg123_string* text)
{
    // strnlen is bounded by fill, so a string missing its terminating zero is still read only
    // within its buffer.
    if (!text || !text->p || text->fill == 0)
        return {};
    return QString::fromUtf8(text->p, int(strnlen(text->p, text->fill))).trimmed();
}

QString latin1Field(const char* field, std::size_t size)
{
    // ID3v1 fields have a fixed size and need not end in a zero, so a 30-byte title full of text
    // is taken whole and its padding spaces are trimmed.
    return QString::fromLatin1(field, int(strnlen(field, size))).trimmed();
}

} // namespace

Mp3Input::Mp3Input()
{
    int error = MPG123_OK;
    // A failed mpg123_new leaves m_handle null and drops the error code; open() reports the
    // failure instead.
    m_handle = mpg123_new(nullptr, &error);
}

Mp3Input::~Mp3Input()
{
    if (m_handle) {
        mpg123_close(handleOf(m_handle));
        mpg123_delete(handleOf(m_handle));
    }
}

bool Mp3Input::open(const QString& path, std::int64_t knownFrames)
{
    mpg123_handle* mh = handleOf(m_handle);
    if (!mh) {
        m_error = QStringLiteral("The MP3 decoder could not be started");
        return false;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        m_error = QStringLiteral("%1 is not a readable file").arg(path);
        return false;
    }
    // QUIET keeps the library from printing, and GAPLESS trims the encoder delay and padding so
    // that length and output agree.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Sixteen-bit output at the stream's own rate and channel count, like `mpg123 -w`.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    // Every supported rate is allowed with mono or stereo, so only the encoding is forced;
    // format_none first clears the other encodings.
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(mh, QFile::encodeName(path).constData()) != MPG123_OK) {
        m_error = QStringLiteral("%1 is not an MP3 file").arg(path);
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo frame{};
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || mpg123_info(mh, &frame) != MPG123_OK
        || frame.layer != 3) {
        m_error = QStringLiteral("%1 is not an MPEG layer III file").arg(path);
        mpg123_close(mh);
        return false;
    }
    // A known length skips the full scan; a file changed since then only shows it while being
    // read.
    if (knownFrames > 0) {
        m_rate = int(rate);
        m_channels = channels;
        m_frames = knownFrames;
        readTags();
        return true;
    }
    // Before the scan the length comes from the info frame (or the file size); after it, from
    // the frames really present. Far fewer frames than declared means a cut file.
    const off_t declared = mpg123_length(mh);
    if (mpg123_scan(mh) != MPG123_OK) {
        m_error = QStringLiteral("%1 cannot be read to its end").arg(path);
        mpg123_close(mh);
        return false;
    }
    const off_t present = mpg123_length(mh);
    // declared / 10 uses integer division: with 100,000 frames declared, at least 90,000 must be
    // present, so 89,999 is refused as cut short.
    if (present <= 0 || (declared > 0 && present < declared - declared / 10)) {
        m_error = present <= 0 ? QStringLiteral("%1 holds no sound").arg(path)
                               : QStringLiteral("%1 is cut short").arg(path);
        mpg123_close(mh);
        return false;
    }
    m_rate = int(rate);
    m_channels = channels;
    m_frames = present;
    readTags();
    return true;
}

void Mp3Input::readTags()
{
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    // With no tags, or on failure, title and performer stay empty.
    if (mpg123_id3(handleOf(m_handle), &v1, &v2) != MPG123_OK)
        return;
    if (v2) {
        m_title = textOf(v2->title);
        m_performer = textOf(v2->artist);
    }
    // ID3v1 only fills the fields that ID3v2 left empty.
    if (v1) {
        if (m_title.isEmpty())
            m_title = latin1Field(v1->title, sizeof v1->title);
        if (m_performer.isEmpty())
            m_performer = latin1Field(v1->artist, sizeof v1->artist);
    }
}

std::int64_t Mp3Input::readInt16(std::int16_t* interleaved, std::int64_t frames)
{
    std::size_t done = 0;
    // The request is in bytes: 1,024 stereo frames ask for 4,096. MPG123_DONE counts as success,
    // with `done` possibly 0 at the end.
    const int error = mpg123_read(handleOf(m_handle), interleaved, std::size_t(frames) * m_channels * 2, &done);
    if (error != MPG123_OK && error != MPG123_DONE && error != MPG123_NEW_FORMAT) {
        m_error = QString::fromUtf8(mpg123_strerror(handleOf(m_handle)));
        return -1;
    }
    // The format was fixed at open; a stream changing it midway is not one we can write.
    if (error == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handleOf(m_handle), &rate, &channels, &encoding);
        if (rate != m_rate || channels != m_channels) {
            m_error = QStringLiteral("The stream changes its format midway");
            return -1;
        }
    }
    // A trailing partial frame is dropped by the integer division.
    return std::int64_t(done) / (2 * m_channels);
}

std::int64_t Mp3Input::readFloat(float* interleaved, std::int64_t frames)
{
    // The scratch buffer is sized in samples. Dividing by 32,768 maps -32,768 to -1.0, and 32,767
    // to just under 1.0. On -1 the loop does not run and -1 is passed on.
    m_scratch.resize(std::size_t(frames * m_channels));
    const std::int64_t got = readInt16(m_scratch.data(), frames);
    for (std::int64_t i = 0; i < got * m_channels; ++i)
        interleaved[i] = float(m_scratch[std::size_t(i)]) / 32768.0f;
    return got;
}

} // namespace cdwriter
