/*
 * Folds a reader of more than two channels to stereo. The first read or seek runs measure(), which
 * decodes the whole file, records the folded peak, rewinds the inner reader and sets the gain.
 * Reads then fold inner float frames in chunks of 4096 with that gain. 16-bit reads go through the
 * float read and are rounded afterwards.
 */
#include "decoders/StereoReader.h"

#include "decoders/SampleConversion.h"

#include <algorithm>

namespace decoders {

namespace {

constexpr std::int64_t kChunkFrames = 4096;
// The largest sample that still rounds into 16 bits without clipping.
constexpr float kFullScale = 32767.0f / 32768.0f;

} // namespace

StereoReader::StereoReader(std::unique_ptr<AudioReader> inner)
    : AudioReader(inner->kind()), m_inner(std::move(inner)), m_downmix(m_inner->channels())
{
    m_channels = 2;
    m_rate = m_inner->sampleRate();
    m_length = m_inner->lengthFrames();
    m_stored = m_inner->storedFormat();
    // The folded samples are computed floats, not the file's own 16-bit samples.
    m_stored.littleEndianPcm16 = false;
    m_tags = m_inner->tags();
}

std::int64_t StereoReader::fail()
{
    m_failed = true;
    m_error = m_inner->errorText();
    if (m_error.empty())
        m_error = "The file could not be read to its end";
    return -1;
}

bool StereoReader::measure()
{
    // A repeat call returns the first result without reading the file again.
    if (m_measured)
        return !m_failed;
    m_measured = true;
    m_wide.resize(std::size_t(kChunkFrames * m_inner->channels()));
    float peak = 0.0f;
    for (;;) {
        const std::int64_t got = m_inner->read(m_wide.data(), kChunkFrames);
        if (got < 0)
            return fail() >= 0;
        if (got == 0)
            break;
        peak = std::max(peak, m_downmix.peak(m_wide.data(), got));
    }
    // The scan leaves the inner reader at its end; without this rewind the first read would return
    // nothing.
    if (!m_inner->seek(0))
        return fail() >= 0;
    // Example: a folded peak of 1.5 gives a gain of about 0.667, so the loudest sample becomes
    // 32767 in 16 bits.
    if (peak > kFullScale)
        m_gain = kFullScale / peak;
    return true;
}

float StereoReader::gain()
{
    measure();
    return m_gain;
}

std::int64_t StereoReader::read(float* interleaved, std::int64_t frames)
{
    if (m_failed || !measure())
        return -1;
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t want = std::min(frames - done, kChunkFrames);
        m_wide.resize(std::size_t(want * m_inner->channels()));
        const std::int64_t got = m_inner->read(m_wide.data(), want);
        if (got < 0)
            return done > 0 ? done : fail();
        if (got == 0)
            break;
        m_downmix.apply(m_wide.data(), got, interleaved + done * 2, m_gain);
        done += got;
    }
    return done;
}

std::int64_t StereoReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    m_folded.resize(std::size_t(std::min(frames, kChunkFrames) * 2));
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t got = read(m_folded.data(), std::min(frames - done, kChunkFrames));
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        toInt16(m_folded.data(), interleaved + done * 2, std::size_t(got * 2));
        done += got;
    }
    return done;
}

bool StereoReader::seek(std::int64_t frame)
{
    // measure() runs before the inner seek because its scan ends by rewinding to 0, which would
    // undo the new position.
    return !m_failed && measure() && m_inner->seek(frame);
}

std::unique_ptr<AudioReader> toStereo(std::unique_ptr<AudioReader> reader)
{
    if (!reader || reader->channels() <= 2)
        return reader;
    return std::make_unique<StereoReader>(std::move(reader));
}

} // namespace decoders
