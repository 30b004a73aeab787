#pragma once

// The inner loop of the AccurateRip checksums: over `count` samples (32-bit little-endian
// words) weighted firstWeight, firstWeight + 1, ..., the sums of the low and of the high
// halves of every 64-bit product sample x weight, each modulo 2^32. v1 adds up the low halves,
// v2 both. One pass computes both; on x86-64 the loop runs on AVX2 or SSE2 vectors, whichever
// the processor has, with results identical to the plain loop everywhere.
//
// Pure function: any thread.
//
//   const cdaudio::WeightedSums s = cdaudio::weightedSums(audio, samples, 1);
//   v1 += s.low;  v2 += s.low + s.high;

#include <cstddef>
#include <cstdint>

namespace cdaudio {

struct WeightedSums {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// Which loop computes them: the fastest the processor runs, the vector loop every x86-64
// processor runs (SSE2), or the plain loop. Results are identical; tests hold each to the plain.
enum class SumsLoop { Fastest, Baseline, Plain };

// `firstWeight + count` must stay below 2^32 (a track has far fewer samples).
WeightedSums weightedSums(const std::uint8_t* words, std::size_t count, std::uint32_t firstWeight,
                          SumsLoop loop = SumsLoop::Fastest);

} // namespace cdaudio
