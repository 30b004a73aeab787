/*
 * Streams a range of a document as interleaved chunks. next() gives float frames, passed through a
 * FormatConverter when the output rate or channel count differs from the document's. It reads up
 * to 32768 frames per channel, interleaves them, loops while the converter gives nothing back, and
 * flushes the converter at the end. nextInt16() copies 16-bit block data directly, but only
 * without conversion and when every block of every channel is stored as Int16. Both methods move
 * the same position.
 */
#include "audioeditor/formats/DocumentFrames.h"

#include <algorithm>
#include <cmath>

namespace audioeditor::formats {

namespace {
constexpr std::int64_t kChunkFrames = 32768;
}

DocumentFrames::DocumentFrames(DocumentState state, FrameRange range, int outRate, int outChannels)
    : m_state(std::move(state)), m_range(range),
      m_outRate(outRate > 0 ? outRate : m_state.sampleRate),
      m_outChannels(outChannels > 0 ? outChannels : m_state.channelCount()),
      m_position(range.start)
{
    const bool convert = m_outRate != m_state.sampleRate || m_outChannels != m_state.channelCount();
    // The output length scales with the rate: 1000 frames from 44100 Hz to 22050 Hz give 500.
    m_total = convert ? std::llround(double(range.length()) * m_outRate / m_state.sampleRate) : range.length();
    // Every block of the whole document is checked, not only those inside the range.
    m_int16Exact = !convert;
    for (const Sequence& channel : m_state.channels)
        for (const BlockPtr& block : channel.blocks())
            m_int16Exact = m_int16Exact && block->format() == SampleFormat::Int16;
    if (convert)
        m_converter = std::make_unique<decoders::FormatConverter>(unsigned(m_state.sampleRate),
                                                                  unsigned(m_state.channelCount()),
                                                                  unsigned(m_outRate), unsigned(m_outChannels), m_total);
}

int DocumentFrames::percent() const
{
    // An empty range counts as done.
    return m_range.length() > 0 ? int(framesRead() * 100 / m_range.length()) : 100;
}

bool DocumentFrames::next(std::vector<float>& out)
{
    out.clear();
    // The converter may hold back a whole chunk, so reading continues until it yields output or
    // the range ends.
    while (out.empty()) {
        if (m_finished)
            return false;
        const std::int64_t n = std::min(kChunkFrames, m_range.end - m_position);
        // At the end, the converter's remaining frames are flushed. Without a converter the result
        // is false.
        if (n <= 0) {
            m_finished = true;
            if (m_converter)
                m_converter->finish(out);
            return !out.empty();
        }
        const int channels = m_state.channelCount();
        m_channel.resize(std::size_t(n));
        m_interleaved.resize(std::size_t(n) * channels);
        for (int c = 0; c < channels; ++c) {
            m_state.channels[std::size_t(c)].read(m_position, n, m_channel.data());
            for (std::int64_t i = 0; i < n; ++i)
                m_interleaved[std::size_t(i * channels + c)] = m_channel[std::size_t(i)];
        }
        m_position += n;
        if (m_converter)
            m_converter->push(m_interleaved.data(), n, out);
        else
            out.swap(m_interleaved);
    }
    return true;
}

bool DocumentFrames::nextInt16(std::vector<std::int16_t>& out)
{
    out.clear();
    const std::int64_t n = std::min(kChunkFrames, m_range.end - m_position);
    // It returns before marking the stream finished, so the caller can still use next().
    if (!m_int16Exact)
        return false;
    if (n <= 0) {
        m_finished = true;
        return false;
    }
    const int channels = m_state.channelCount();
    out.resize(std::size_t(n) * channels);
    m_channel16.resize(std::size_t(n));
    for (int c = 0; c < channels; ++c) {
        const Sequence& sequence = m_state.channels[std::size_t(c)];
        // A chunk may span several blocks, so each block is read from the frame's offset within
        // it.
        for (std::int64_t done = 0; done < n;) {
            const std::size_t index = sequence.blockAt(m_position + done);
            const BlockPtr& block = sequence.blocks()[index];
            const int offset = int(m_position + done - sequence.blockStart(index));
            const int count = int(std::min<std::int64_t>(block->frames() - offset, n - done));
            block->readInt16(offset, count, m_channel16.data() + done);
            done += count;
        }
        for (std::int64_t i = 0; i < n; ++i)
            out[std::size_t(i * channels + c)] = m_channel16[std::size_t(i)];
    }
    m_position += n;
    return true;
}

} // namespace audioeditor::formats
