/*
 * Builds blocks whose samples never change once made. Every creating path ends in make(), which
 * checks the frame count, computes the per-256-frame and whole-block minimum, maximum and RMS,
 * takes a block id from the store and writes the bytes to a slot, either through the cache or
 * straight to the scratch file. Reads fetch the bytes back through the store and scale int16 by
 * 1/32768. slice() and reversed() copy bytes in the block's own type and pass them to make()
 * again, so each result gets its own summaries and slot.
 */
#include "audioeditor/document/SampleBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace audioeditor {

namespace {

// Maps int16 onto [-1, 1): -32768 becomes -1.0, and 32767 becomes about 0.99997.
constexpr float kInt16Scale = 1.0f / 32768.0f;

// Per group of kSummaryFrames: minimum, maximum and the sum of squares, in the sample's own
// type where it is exact (int16 in integers), then as float. An int16 sum of squares is an
// exact integer whatever the order of the additions, so the vector loop and the plain one
// give the same summary.
struct GroupSums {
    float min, max;
    double squares;
};

// Needs n ≥ 1 because s[0] seeds the extremes; summarise() always passes between 1 and 256 frames.
GroupSums groupSums(const std::int16_t* s, int n)
{
    std::int16_t lo = s[0], hi = s[0];
    std::uint64_t squares = 0;
    int i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        // Every lane starts at s[0], so each lane holds a real sample before any load; 64-bit sums
        // cannot overflow within a 256-frame group.
        __m128i low = _mm_set1_epi16(lo), high = low, sums = _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            low = _mm_min_epi16(low, v);
            high = _mm_max_epi16(high, v);
            // Two squares added side by side: at most 2 * 32768^2 = 2^31, which is exact read
            // as an unsigned 32-bit number (the signed lane wraps only for that one value).
            const __m128i pairs = _mm_madd_epi16(v, v);
            // Zero-extending each 32-bit pair sum reads it as unsigned, so the single 2^31 case
            // from two -32768 samples stays positive.
            sums = _mm_add_epi64(sums, _mm_unpacklo_epi32(pairs, zero));
            sums = _mm_add_epi64(sums, _mm_unpackhi_epi32(pairs, zero));
        }
        alignas(16) std::int16_t lows[8], highs[8];
        alignas(16) std::uint64_t halves[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
        _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
        // The eight lanes fold into one extreme and the two halves into one sum; the scalar loop
        // then handles the last n % 8 samples.
        lo = *std::min_element(lows, lows + 8);
        hi = *std::max_element(highs, highs + 8);
        squares = halves[0] + halves[1];
    }
#endif
    for (; i < n; ++i) {
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
        // Widening to int32 before multiplying keeps (-32768)^2 = 2^30 exact.
        squares += std::uint64_t(std::int32_t(s[i]) * std::int32_t(s[i]));
    }
    // The squares are scaled twice by 1/32768 so they are in the same units as the float path: a
    // full-scale -32768 squares to 1.0.
    return {float(lo) * kInt16Scale, float(hi) * kInt16Scale, double(squares) * double(kInt16Scale) * kInt16Scale};
}

GroupSums groupSums(const float* s, int n)
{
    float lo = s[0], hi = s[0];
    double squares = 0;
    // Starting at 0 reads s[0] again, which does not change min or max; the squares add up in
    // double.
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
        squares += double(s[i]) * s[i];
    }
    return {lo, hi, squares};
}

template <typename T>
void summarise(const T* samples, int frames, std::vector<Summary>& groups, Summary& whole)
{
    // This is ceiling division: 1000 frames give 4 groups, the last of 232 frames.
    groups.resize(std::size_t((frames + SampleBlock::kSummaryFrames - 1) / SampleBlock::kSummaryFrames));
    double totalSquares = 0;
    whole = {};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int from = int(g) * SampleBlock::kSummaryFrames;
        const int n = std::min(frames - from, SampleBlock::kSummaryFrames);
        const GroupSums sums = groupSums(samples + from, n);
        // Each group divides by its own n, so a short last group is not diluted; the whole-block
        // RMS divides the total squares by all frames.
        groups[g] = {sums.min, sums.max, float(std::sqrt(sums.squares / n))};
        totalSquares += sums.squares;
        // The first group seeds the whole-block extremes, so the zeroed Summary never drags a
        // positive-only minimum down to 0.
        whole.min = g == 0 ? sums.min : std::min(whole.min, sums.min);
        whole.max = g == 0 ? sums.max : std::max(whole.max, sums.max);
    }
    whole.rms = frames > 0 ? float(std::sqrt(totalSquares / frames)) : 0.0f;
}

void checkFrames(int frames)
{
    // Rejects zero, negative and oversized counts before anything is allocated or written.
    if (frames < 1 || frames > SampleBlock::kMaxFrames)
        throw std::invalid_argument("a sample block holds 1 to 65536 frames");
}

// Copies every stride-th value into a new buffer, so interleaved data becomes one contiguous
// channel: stride 2 over L R L R gives L L. Stride 1 is a single memcpy.
template <typename T>
std::shared_ptr<std::vector<char>> gather(const T* source, int frames, int stride)
{
    auto bytes = std::make_shared<std::vector<char>>(std::size_t(frames) * sizeof(T));
    T* out = reinterpret_cast<T*>(bytes->data());
    if (stride == 1)
        std::memcpy(out, source, bytes->size());
    else
        for (int i = 0; i < frames; ++i)
            out[i] = source[std::size_t(i) * std::size_t(stride)];
    return bytes;
}

} // namespace

SampleBlock::SampleBlock(std::shared_ptr<BlockStore> store, SampleFormat format, int frames)
    : m_store(std::move(store)), m_format(format), m_frames(frames)
{
}

SampleBlock::~SampleBlock()
{
    // Only a block whose slot has units gives it back; make() sets the slot from the store's
    // write, after the summaries and id.
    if (m_slot.units > 0)
        m_store->release(m_id, m_slot);
}

BlockPtr SampleBlock::make(const std::shared_ptr<BlockStore>& store, SampleFormat format,
                           std::shared_ptr<std::vector<char>> bytes, int frames)
{
    // The pointer is taken before the buffer moves into `cached`; the shared vector keeps its
    // storage, so `samples` stays valid.
    const char* samples = bytes->data();
    return make(store, format, samples, frames, std::move(bytes));
}

BlockPtr SampleBlock::make(const std::shared_ptr<BlockStore>& store, SampleFormat format, const void* samples,
                           int frames, BlockStore::Bytes cached)
{
    checkFrames(frames);
    // The constructor is private, so std::make_shared cannot call it.
    std::shared_ptr<SampleBlock> block(new SampleBlock(store, format, frames));
    if (format == SampleFormat::Int16)
        summarise(static_cast<const std::int16_t*>(samples), frames, block->m_summaries, block->m_summary);
    else
        summarise(static_cast<const float*>(samples), frames, block->m_summaries, block->m_summary);
    // The id comes before the write, which takes it.
    block->m_id = store->newBlockId();
    // The slot is ours only once written.
    if (cached)
        block->m_slot = store->write(block->m_id, std::move(cached));
    else
        block->m_slot = store->writeUncached(static_cast<const char*>(samples), block->storageBytes());
    return block;
}

BlockPtr SampleBlock::fromInt16(const std::shared_ptr<BlockStore>& store, const std::int16_t* source, int frames,
                                int stride)
{
    // Checked here as well, so a bad count fails before gather() allocates or reads `source`.
    checkFrames(frames);
    return make(store, SampleFormat::Int16, gather(source, frames, stride), frames);
}

BlockPtr SampleBlock::fromFloat(const std::shared_ptr<BlockStore>& store, const float* source, int frames,
                                int stride)
{
    checkFrames(frames);
    return make(store, SampleFormat::Float32, gather(source, frames, stride), frames);
}

BlockPtr SampleBlock::storedInt16(const std::shared_ptr<BlockStore>& store, const std::int16_t* source, int frames)
{
    // make() checks `frames`; `source` must hold that many contiguous samples.
    return make(store, SampleFormat::Int16, source, frames, nullptr);
}

BlockPtr SampleBlock::storedFloat(const std::shared_ptr<BlockStore>& store, const float* source, int frames)
{
    return make(store, SampleFormat::Float32, source, frames, nullptr);
}

BlockPtr SampleBlock::silence(const std::shared_ptr<BlockStore>& store, int frames)
{
    checkFrames(frames);
    // All-zero bytes are int16 silence, two bytes per frame.
    return make(store, SampleFormat::Int16, std::make_shared<std::vector<char>>(std::size_t(frames) * 2, 0), frames);
}

BlockStore::Bytes SampleBlock::bytes() const
{
    // Every read goes through the store, which fetches storageBytes() bytes for this block's id
    // and slot.
    return m_store->read(m_id, m_slot, std::size_t(storageBytes()));
}

void SampleBlock::read(int offset, int count, float* out) const
{
    if (offset < 0 || count < 0 || offset + count > m_frames)
        throw std::out_of_range("read outside a sample block");
    // A zero count, even at offset m_frames, returns before the store is touched.
    if (count == 0)
        return;
    const auto raw = bytes();
    if (m_format == SampleFormat::Float32) {
        std::memcpy(out, reinterpret_cast<const float*>(raw->data()) + offset, std::size_t(count) * sizeof(float));
        return;
    }
    const auto* in = reinterpret_cast<const std::int16_t*>(raw->data()) + offset;
    for (int i = 0; i < count; ++i)
        out[i] = float(in[i]) * kInt16Scale;
}

void SampleBlock::readInt16(int offset, int count, std::int16_t* out) const
{
    // The format is checked before the range, so a float block fails with logic_error whatever the
    // range.
    if (m_format != SampleFormat::Int16)
        throw std::logic_error("int16 read of a float block");
    if (offset < 0 || count < 0 || offset + count > m_frames)
        throw std::out_of_range("read outside a sample block");
    if (count == 0)
        return;
    const auto raw = bytes();
    std::memcpy(out, reinterpret_cast<const std::int16_t*>(raw->data()) + offset, std::size_t(count) * 2);
}

BlockPtr SampleBlock::slice(int offset, int count, const std::shared_ptr<BlockStore>& store) const
{
    // count must be at least 1 because a block cannot be empty. For an int16 block, offset 1000
    // and count 500 copy bytes 2000 to 3000.
    if (offset < 0 || count < 1 || offset + count > m_frames)
        throw std::out_of_range("slice outside a sample block");
    const auto raw = bytes();
    const int size = bytesPerSample();
    auto part = std::make_shared<std::vector<char>>(raw->begin() + std::ptrdiff_t(offset) * size,
                                                    raw->begin() + std::ptrdiff_t(offset + count) * size);
    // A null store means this block's own store.
    return make(store ? store : m_store, m_format, std::move(part), count);
}

BlockPtr SampleBlock::reversed() const
{
    // Whole samples are reversed, not bytes, so each sample keeps its byte order; the result gets
    // new summaries and a new slot in the same store.
    const auto raw = bytes();
    auto out = std::make_shared<std::vector<char>>(raw->size());
    if (m_format == SampleFormat::Int16) {
        const auto* in = reinterpret_cast<const std::int16_t*>(raw->data());
        std::reverse_copy(in, in + m_frames, reinterpret_cast<std::int16_t*>(out->data()));
    } else {
        const auto* in = reinterpret_cast<const float*>(raw->data());
        std::reverse_copy(in, in + m_frames, reinterpret_cast<float*>(out->data()));
    }
    return make(m_store, m_format, std::move(out), m_frames);
}

} // namespace audioeditor
