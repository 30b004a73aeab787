/*
 * Computes the two weighted sums behind the AccurateRip checksums. Each little-endian 32-bit
 * sample is multiplied by its weight, counting up from firstWeight. The low 32 bits of the summed
 * products are kept, together with the sum of the products' high 32 bits. weightedSums runs a
 * vector loop over whole blocks: AVX2, 8 samples a step, when asked for Fastest and the CPU has
 * it; otherwise SSE2, 4 a step, unless Plain is asked. The plain loop then finishes the rest at
 * the weight reached. Every path adds into one Sums64, which folded cuts to 32 bits.
 */
#include "cdaudio/AccurateRipSums.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVANE_X86_SUMS 1
#endif

namespace cdaudio {

namespace {

// Samples are stored little-endian; on a big-endian host each word is byte-swapped after the
// memcpy.
std::uint32_t fromLittleEndian(std::uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return word;
    else
        return __builtin_bswap32(word);
}

// Whole 64-bit products into two 64-bit sums: `full` (whose low half is the sum of the low
// halves) and `high` (the high halves). Nothing overflows what is kept: only the low 32 bits
// of each are used.
struct Sums64 {
    std::uint64_t full = 0;
    std::uint64_t high = 0;
};

// Example: sample 0x00010002 with weight 3 gives product 0x00030006, adding it to full and 0 to
// high.
void addPlain(Sums64& sums, const std::uint8_t* words, std::size_t count, std::uint32_t weight)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t sample;
        std::memcpy(&sample, words + 4 * i, sizeof sample);
        const std::uint64_t product = std::uint64_t(fromLittleEndian(sample)) * std::uint32_t(weight + i);
        sums.full += product;
        sums.high += product >> 32;
    }
}

// Only the low 32 bits of each 64-bit sum are kept; since the sums wrap modulo 2^64, those bits
// equal the 32-bit sums of the product halves.
WeightedSums folded(const Sums64& sums)
{
    return {std::uint32_t(sums.full), std::uint32_t(sums.high)};
}

#ifdef ORVANE_X86_SUMS

// Even lanes (0, 2, ...) and odd lanes are multiplied apart: the unsigned 32 x 32 -> 64 bit
// multiply takes the even 32-bit lane of each 64-bit lane.
__attribute__((target("avx2"))) std::size_t addAvx2(Sums64& sums, const std::uint8_t* words, std::size_t count,
                                                     std::uint32_t weight)
{
    __m256i full = _mm256_setzero_si256(), high = _mm256_setzero_si256();
    // Each 64-bit lane holds a weight in its low 32 bits and 0 above, the half _mm256_mul_epu32
    // reads; _mm256_set_epi32 lists lanes highest first, so lane 0 gets weight.
    __m256i even = _mm256_set_epi32(0, int(weight + 6), 0, int(weight + 4), 0, int(weight + 2), 0, int(weight));
    __m256i odd = _mm256_set_epi32(0, int(weight + 7), 0, int(weight + 5), 0, int(weight + 3), 0, int(weight + 1));
    const __m256i step = _mm256_set1_epi64x(8);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4 * i));
        const __m256i a = _mm256_mul_epu32(samples, even);
        // Shifting each 64-bit pair right by 32 moves the odd sample into the even position, so
        // the same multiply handles it.
        const __m256i b = _mm256_mul_epu32(_mm256_srli_epi64(samples, 32), odd);
        full = _mm256_add_epi64(full, _mm256_add_epi64(a, b));
        high = _mm256_add_epi64(high, _mm256_add_epi64(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)));
        // Each weight advances by 8, the number of samples one step consumes.
        even = _mm256_add_epi64(even, step);
        odd = _mm256_add_epi64(odd, step);
    }
    alignas(32) std::uint64_t f[4], h[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(f), full);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), high);
    // The lanes are added into sums; the returned count tells weightedSums where the plain loop
    // starts.
    sums.full += f[0] + f[1] + f[2] + f[3];
    sums.high += h[0] + h[1] + h[2] + h[3];
    return i;
}

// Same scheme as addAvx2 with two 64-bit lanes and four samples a step; SSE2 is part of every
// x86-64 CPU, so no target attribute is needed.
std::size_t addSse2(Sums64& sums, const std::uint8_t* words, std::size_t count, std::uint32_t weight)
{
    __m128i full = _mm_setzero_si128(), high = _mm_setzero_si128();
    __m128i even = _mm_set_epi32(0, int(weight + 2), 0, int(weight));
    __m128i odd = _mm_set_epi32(0, int(weight + 3), 0, int(weight + 1));
    const __m128i step = _mm_set1_epi64x(4);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * i));
        const __m128i a = _mm_mul_epu32(samples, even);
        const __m128i b = _mm_mul_epu32(_mm_srli_epi64(samples, 32), odd);
        full = _mm_add_epi64(full, _mm_add_epi64(a, b));
        high = _mm_add_epi64(high, _mm_add_epi64(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32)));
        even = _mm_add_epi64(even, step);
        odd = _mm_add_epi64(odd, step);
    }
    alignas(16) std::uint64_t f[2], h[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(f), full);
    _mm_store_si128(reinterpret_cast<__m128i*>(h), high);
    sums.full += f[0] + f[1];
    sums.high += h[0] + h[1];
    return i;
}

bool hasAvx2()
{
    // The CPU is asked once; the static keeps the answer for later calls.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

#endif

} // namespace

WeightedSums weightedSums(const std::uint8_t* words, std::size_t count, std::uint32_t firstWeight, SumsLoop loop)
{
    Sums64 sums;
    std::size_t done = 0;
#ifdef ORVANE_X86_SUMS
    if (loop == SumsLoop::Fastest && hasAvx2())
        done = addAvx2(sums, words, count, firstWeight);
    else if (loop != SumsLoop::Plain)
        done = addSse2(sums, words, count, firstWeight);
#else
    (void)loop;
#endif
    // Finishes the samples the vector loop left, or all of them without one, with weights
    // continuing at firstWeight + done.
    addPlain(sums, words + 4 * done, count - done, firstWeight + std::uint32_t(done));
    return folded(sums);
}

} // namespace cdaudio
