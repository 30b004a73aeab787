#include "audioeditor/document/DocumentBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace audioeditor {

DocumentBuilder::DocumentBuilder(std::shared_ptr<BlockStore> store, int sampleRate, int channels, SampleFormat format)
    : m_store(std::move(store)), m_state(DocumentState::empty(m_store, sampleRate, channels)), m_format(format)
{
    if (channels < 1 || sampleRate < 1)
        throw std::invalid_argument("a document needs a sample rate and at least one channel");
    const std::size_t size = std::size_t(SampleBlock::kMaxFrames) * std::size_t(channels);
    if (format == SampleFormat::Int16)
        m_int16.resize(size);
    else
        m_float.resize(size);
}

void DocumentBuilder::appendInt16(const std::int16_t* interleaved, std::int64_t frames)
{
    const int channels = m_state.channelCount();
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, SampleBlock::kMaxFrames - m_pending));
        const std::size_t from = std::size_t(m_pending) * channels, count = std::size_t(n) * channels;
        if (m_format == SampleFormat::Int16)
            std::copy_n(interleaved, count, m_int16.begin() + std::ptrdiff_t(from));
        else
            std::transform(interleaved, interleaved + count, m_float.begin() + std::ptrdiff_t(from),
                           [](std::int16_t v) { return float(v) / 32768.0f; });
        interleaved += count;
        m_pending += n;
        m_frames += n;
        frames -= n;
        if (m_pending == SampleBlock::kMaxFrames)
            flush();
    }
}

void DocumentBuilder::appendFloat(const float* interleaved, std::int64_t frames)
{
    if (m_format == SampleFormat::Int16)
        throw std::logic_error("float frames given to a 16-bit document builder");
    const int channels = m_state.channelCount();
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, SampleBlock::kMaxFrames - m_pending));
        const std::size_t count = std::size_t(n) * channels;
        std::copy_n(interleaved, count, m_float.begin() + std::ptrdiff_t(std::size_t(m_pending) * channels));
        interleaved += count;
        m_pending += n;
        m_frames += n;
        frames -= n;
        if (m_pending == SampleBlock::kMaxFrames)
            flush();
    }
}

void DocumentBuilder::flush()
{
    if (m_pending == 0)
        return;
    const int channels = m_state.channelCount();
    // Make every channel's block before adding any, so a failure leaves the channels even.
    std::vector<BlockPtr> blocks;
    for (int c = 0; c < channels; ++c)
        blocks.push_back(m_format == SampleFormat::Int16
                             ? SampleBlock::fromInt16(m_store, m_int16.data() + c, m_pending, channels)
                             : SampleBlock::fromFloat(m_store, m_float.data() + c, m_pending, channels));
    for (int c = 0; c < channels; ++c)
        m_state.channels[std::size_t(c)].append(std::move(blocks[std::size_t(c)]));
    m_pending = 0;
}

DocumentState DocumentBuilder::finish()
{
    flush();
    // A short last block is balanced with the one before it, as an edit would, so every block
    // of a document is at least half full.
    for (Sequence& channel : m_state.channels) {
        const auto& blocks = channel.blocks();
        if (blocks.size() < 2 || blocks.back()->frames() >= SampleBlock::kMergeBelow)
            continue;
        const std::int64_t tail = blocks.back()->frames();
        channel.splice(channel.length() - tail, tail, channel.copy(channel.length() - tail, tail));
    }
    DocumentState done = std::move(m_state);
    m_state = DocumentState::empty(m_store, done.sampleRate, done.channelCount());
    m_frames = 0;
    return done;
}

} // namespace audioeditor
