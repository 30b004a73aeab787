/*
 * Turns any PcmInput into exactly frames() CD frames of 16-bit stereo, handed out block by block.
 * The constructor fixes that length and chooses between passing the input's own 16-bit samples
 * straight through and converting. Converting reads float chunks, folds them to stereo, resamples
 * them with soxr when the rate is not 44,100 Hz, and queues 16-bit samples in m_pending, which
 * readBlocks() drains. Once m_frames are out, or the resampler ends short, readBlocks() pads with
 * silence. The first error is kept in m_error, and every later readBlocks() call then returns
 * false.
 */
#include "cdwriter/CdAudioStream.h"

#include "decoders/SampleConversion.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cdwriter {

namespace {

constexpr std::int64_t kInputChunkFrames = 4096;

soxr_t resampler(void* handle) { return static_cast<soxr_t>(handle); }

} // namespace

std::int64_t CdAudioStream::convertedFrames(const PcmInput& input)
{
    if (input.sampleRate() == kCdSampleRate)
        return input.frames();
    // Rounded to the nearest frame, computed in integers so no rate gives a different answer.
    const std::int64_t rate = input.sampleRate();
    // For example, 22,050 frames at 48,000 Hz give (22,050 × 44,100 + 24,000) / 48,000 = 20,258.
    return (input.frames() * kCdSampleRate + rate / 2) / rate;
}

bool CdAudioStream::accepts(const PcmInput& input)
{
    constexpr std::int64_t kDayOfFrames = std::int64_t(kCdSampleRate) * 60 * 60 * 24;
    // The input limit of 18 days' worth of CD-rate frames is just over one day at 768,000 Hz.
    // Because && stops early, it is checked before convertedFrames() multiplies by 44,100, so the
    // product stays within int64.
    return input.sampleRate() >= 1000 && input.sampleRate() <= 768000 && input.channels() >= 1
           && input.frames() > 0 && input.frames() <= kDayOfFrames * 18
           // A few samples at a high rate can come to no frame at all at the CD's rate.
           && convertedFrames(input) > 0 && convertedFrames(input) <= kDayOfFrames;
}

CdAudioStream::CdAudioStream(std::unique_ptr<PcmInput> input) : m_input(std::move(input))
{
    if (!accepts(*m_input)) {
        m_error = QStringLiteral("The sample rate or the length is out of range");
        return;
    }
    m_frames = convertedFrames(*m_input);
    // Only native 16-bit stereo at 44,100 Hz skips conversion. Mono or float input at 44,100 Hz is
    // still converted, just without a resampler.
    m_passThrough = m_input->nativeInt16() && m_input->channels() == 2 && m_input->sampleRate() == kCdSampleRate;
    if (!m_passThrough && m_input->sampleRate() != kCdSampleRate) {
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        // Two channels, because convertMore() folds every input to interleaved stereo floats
        // before resampling.
        m_resampler = soxr_create(double(m_input->sampleRate()), double(kCdSampleRate), 2, &error, &io,
                                  &quality, nullptr);
        if (error)
            m_error = QString::fromUtf8(error);
    }
}

CdAudioStream::~CdAudioStream()
{
    if (m_resampler)
        soxr_delete(resampler(m_resampler));
}

void CdAudioStream::appendStereo(const float* stereo, std::int64_t frames)
{
    // The queue is cleared only once every queued sample has been delivered, so it stays small and
    // no undelivered sample is lost.
    if (m_pendingStart > 0 && m_pendingStart == m_pending.size()) {
        m_pending.clear();
        m_pendingStart = 0;
    }
    for (std::int64_t i = 0; i < frames * 2; ++i)
        m_pending.push_back(decoders::toInt16(stereo[i]));
}

bool CdAudioStream::convertMore()
{
    const int channels = m_input->channels();
    m_inputBuffer.resize(std::size_t(kInputChunkFrames * channels));
    const std::int64_t got = m_input->readFloat(m_inputBuffer.data(), kInputChunkFrames);
    if (got < 0) {
        m_error = m_input->errorString();
        return false;
    }
    m_stereo.resize(std::size_t(got * 2));
    for (std::int64_t i = 0; i < got; ++i) {
        const float* frame = m_inputBuffer.data() + i * channels;
        m_stereo[std::size_t(2 * i)] = frame[0];
        m_stereo[std::size_t(2 * i + 1)] = channels > 1 ? frame[1] : frame[0];
    }
    m_inputRead += got;
    // A zero read before the measured length means the file came up short. Otherwise it marks the
    // end of input, which also starts the soxr flush below.
    if (got == 0) {
        if (m_inputRead < m_input->frames())
            return failShort();
        m_inputEnded = true;
    }
    if (!m_resampler) {
        appendStereo(m_stereo.data(), got);
        return true;
    }
    // Enough room for this chunk's output; at the end soxr flushes what it still holds.
    const std::size_t room = std::size_t(kInputChunkFrames * 2 * kCdSampleRate / m_input->sampleRate() + 1024);
    m_resampled.resize(room * 2);
    size_t used = 0;
    size_t produced = 0;
    // A null input tells soxr that the input has ended, so it releases the samples it is still
    // holding.
    soxr_error_t error = soxr_process(resampler(m_resampler), got ? m_stereo.data() : nullptr, size_t(got), &used,
                                      m_resampled.data(), room, &produced);
    if (error) {
        m_error = QString::fromUtf8(error);
        return false;
    }
    appendStereo(m_resampled.data(), std::int64_t(produced));
    // A flush may need several calls to drain.
    while (got == 0 && produced > 0) {
        error = soxr_process(resampler(m_resampler), nullptr, 0, nullptr, m_resampled.data(), room, &produced);
        if (error) {
            m_error = QString::fromUtf8(error);
            return false;
        }
        appendStereo(m_resampled.data(), std::int64_t(produced));
    }
    return true;
}

bool CdAudioStream::failShort()
{
    // The file shrank or was cut since it was measured: the track would no longer be what the
    // list promised, so this is a read failure, not silence.
    m_error = QStringLiteral("The file ended before its measured length");
    return false;
}

bool CdAudioStream::readBlocks(std::uint8_t* bytes, int count)
{
    if (!m_error.isEmpty())
        return false;
    auto* out = reinterpret_cast<std::int16_t*>(bytes);
    std::int64_t wanted = std::int64_t(count) * kCdFramesPerBlock;
    std::int64_t filled = 0;
    while (filled < wanted && m_delivered < m_frames) {
        const std::int64_t need = std::min(wanted - filled, m_frames - m_delivered);
        std::int64_t got = 0;
        if (m_passThrough) {
            got = m_input->readInt16(out + filled * 2, need);
            if (got < 0) {
                m_error = m_input->errorString();
                return false;
            }
            if (got == 0)
                return failShort();
        } else {
            // Input is converted only when the queue is empty. A chunk can yield no output while
            // the resampler fills its delay, and then got is 0 and the loop tries again.
            if (m_pendingStart == m_pending.size() && !m_inputEnded && !convertMore())
                return false;
            const std::int64_t available = std::int64_t(m_pending.size() - m_pendingStart) / 2;
            got = std::min(need, available);
            // Four bytes per frame: two 16-bit samples.
            std::memcpy(out + filled * 2, m_pending.data() + m_pendingStart, std::size_t(got) * 4);
            m_pendingStart += std::size_t(got * 2);
        }
        if (got == 0) {
            if (m_inputEnded)
                break;  // resampling may end a frame early: silence makes up the rest
            continue;
        }
        filled += got;
        m_delivered += got;
    }
    // For example, 1,000 frames make 2 blocks of 1,176 frames, and the last 176 are zeroed.
    // Padding counts as delivered, so any later call returns silence only.
    std::memset(out + filled * 2, 0, std::size_t(wanted - filled) * 4);
    m_delivered += wanted - filled;
    return true;
}

} // namespace cdwriter
