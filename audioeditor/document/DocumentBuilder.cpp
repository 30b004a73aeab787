#include "audioeditor/document/DocumentBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace audioeditor {

namespace {

// `frames` interleaved frames of `channels` into the channels' own arrays, from `at` on.
template <typename T>
void deinterleave(const T* in, int channels, int frames, std::vector<std::vector<T>>& out, int at)
{
    for (int c = 0; c < channels; ++c) {
        T* to = out[std::size_t(c)].data() + at;
        for (int i = 0; i < frames; ++i)
            to[i] = in[std::size_t(i) * std::size_t(channels) + std::size_t(c)];
    }
}

// Stereo int16, the common case, eight frames at a time: each 32-bit lane holds one frame, its
// left sample in the low half (little-endian), so shifts sign-extend either half to 32 bits and
// a pack (which cannot saturate on sign-extended values) gives eight samples of one side.
void deinterleave(const std::int16_t* in, int channels, int frames, std::vector<std::vector<std::int16_t>>& out,
                  int at)
{
    int i = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (channels == 2) {
        std::int16_t* left = out[0].data() + at;
        std::int16_t* right = out[1].data() + at;
        for (; i + 8 <= frames; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i + 8));
            const __m128i leftA = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
            const __m128i leftB = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(left + i), _mm_packs_epi32(leftA, leftB));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(right + i),
                             _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16)));
        }
    }
#endif
    deinterleave<std::int16_t>(in + std::size_t(i) * std::size_t(channels), channels, frames - i, out, at + i);
}

} // namespace

DocumentBuilder::DocumentBuilder(std::shared_ptr<BlockStore> store, int sampleRate, int channels, SampleFormat format)
    : m_store(std::move(store)), m_state(DocumentState::empty(m_store, sampleRate, channels)), m_format(format)
{
    if (channels < 1 || sampleRate < 1)
        throw std::invalid_argument("a document needs a sample rate and at least one channel");
    if (format == SampleFormat::Int16)
        m_int16.assign(std::size_t(channels), std::vector<std::int16_t>(SampleBlock::kMaxFrames));
    else
        m_float.assign(std::size_t(channels), std::vector<float>(SampleBlock::kMaxFrames));
}

template <typename T>
void DocumentBuilder::append(const T* interleaved, std::int64_t frames)
{
    const int channels = m_state.channelCount();
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, SampleBlock::kMaxFrames - m_pending));
        if constexpr (std::is_same_v<T, std::int16_t>) {
            if (m_format == SampleFormat::Int16)
                deinterleave(interleaved, channels, n, m_int16, m_pending);
            else
                for (int c = 0; c < channels; ++c) {
                    float* to = m_float[std::size_t(c)].data() + m_pending;
                    for (int i = 0; i < n; ++i)
                        to[i] = float(interleaved[std::size_t(i) * std::size_t(channels) + std::size_t(c)]) / 32768.0f;
                }
        } else {
            deinterleave(interleaved, channels, n, m_float, m_pending);
        }
        interleaved += std::size_t(n) * std::size_t(channels);
        m_pending += n;
        m_frames += n;
        frames -= n;
        if (m_pending == SampleBlock::kMaxFrames)
            flush();
    }
}

void DocumentBuilder::appendInt16(const std::int16_t* interleaved, std::int64_t frames)
{
    append(interleaved, frames);
}

void DocumentBuilder::appendFloat(const float* interleaved, std::int64_t frames)
{
    if (m_format == SampleFormat::Int16)
        throw std::logic_error("float frames given to a 16-bit document builder");
    append(interleaved, frames);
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
                             ? SampleBlock::storedInt16(m_store, m_int16[std::size_t(c)].data(), m_pending)
                             : SampleBlock::storedFloat(m_store, m_float[std::size_t(c)].data(), m_pending));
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
