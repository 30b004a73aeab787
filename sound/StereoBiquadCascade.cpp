#include "sound/StereoBiquadCascade.h"

#include <algorithm>
#include <cstdint>

namespace sound {
namespace {

constexpr float kDenormalGuard = kBiquadDenormalGuard;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_CASCADE_HAS_AVX2_BUILD 1

// Eight float lanes: four sections, each with its left and right channel side by side. With
// M vectors there are 4 M slots; lane 2i + c of vector j holds channel c of slot j + i M. A
// slot's output goes to the same lane of the next vector one step later; only the last
// vector's output has to move up one slot (two lanes) on its way to vector 0, whose first slot
// takes the new frame there, so each step costs one shuffle whatever the count of sections.
// The sections fill the last slots; the slots before them pass the sound on unchanged, so the
// result always leaves from the last two lanes of the last vector.
typedef float Lanes __attribute__((vector_size(32)));
typedef std::int32_t LaneMask __attribute__((vector_size(32)));

constexpr int kLanes = 8;
constexpr int kSlotsPerVector = kLanes / 2;
constexpr int kMaxVectors = 4;
constexpr std::size_t kSectionsPerPass = kSlotsPerVector * kMaxVectors;

// The filters in state-space form: the same states as the transposed direct form II, but
// each new state depends on the old ones through a single multiply-add, which keeps the
// loop-carried chain short:
//   y = b0 x + s1;  s1' = c1 x - a1 s1 + s2;  s2' = c2 x - a2 s1
// with c1 = b1 - a1 b0, c2 = b2 - a2 b0. A pass-through slot is b0 = 1 and all else 0.
template <int M>
struct CascadeLanes {
    static constexpr std::size_t kSlots = std::size_t(kSlotsPerVector * M);
    Lanes b0[M], c1[M], c2[M], na1[M], na2[M];
    Lanes s1[M], s2[M];
    Lanes y[M]; // each vector's outputs of the previous step
    std::size_t firstSection; // the slot of section 0

    static constexpr std::size_t slotOf(int j, int lane) { return std::size_t(j + (lane / 2) * M); }

    [[gnu::always_inline]] inline void load(const BiquadCoefficients* sections,
                                            const StereoBiquadState* states, std::size_t n)
    {
        firstSection = kSlots - n;
        for (int j = 0; j < M; ++j) {
            b0[j] = Lanes{} + 1.0f;
            c1[j] = c2[j] = na1[j] = na2[j] = s1[j] = s2[j] = y[j] = Lanes{};
            for (int lane = 0; lane < kLanes; ++lane) {
                const std::size_t slot = slotOf(j, lane);
                if (slot < firstSection)
                    continue;
                const BiquadCoefficients& q = sections[slot - firstSection];
                const StereoBiquadState& state = states[slot - firstSection];
                const int c = lane % 2;
                b0[j][lane] = float(q.b0);
                c1[j][lane] = float(q.b1 - q.a1 * q.b0);
                c2[j][lane] = float(q.b2 - q.a2 * q.b0);
                na1[j][lane] = float(-q.a1);
                na2[j][lane] = float(-q.a2);
                s1[j][lane] = float(state.s1[c]);
                s2[j][lane] = float(state.s2[c]);
            }
        }
    }

    [[gnu::always_inline]] inline void store(StereoBiquadState* states) const
    {
        for (int j = 0; j < M; ++j)
            for (int lane = 0; lane < kLanes; ++lane) {
                const std::size_t slot = slotOf(j, lane);
                if (slot >= firstSection) {
                    states[slot - firstSection].s1[lane % 2] = s1[j][lane];
                    states[slot - firstSection].s2[lane % 2] = s2[j][lane];
                }
            }
    }

    // Step t: slot p works on frame t - p. Masked steps (the first and last kSlots - 1 of a
    // block) leave the states of slots with no frame to work on as they are.
    template <bool Masked>
    [[gnu::always_inline]] inline void step(float* samples, std::size_t frames, std::size_t t)
    {
        Lanes in{};
        if (!Masked || t < frames) {
            in[0] = samples[2 * t];
            in[1] = samples[2 * t + 1];
        }
        in += kDenormalGuard;
        Lanes x[M];
        x[0] = __builtin_shufflevector(y[M - 1], in, 8, 9, 0, 1, 2, 3, 4, 5);
#pragma GCC unroll 4
        for (int j = 1; j < M; ++j)
            x[j] = y[j - 1];
#pragma GCC unroll 4
        for (int j = 0; j < M; ++j) {
            y[j] = b0[j] * x[j] + s1[j];
            const Lanes n1 = na1[j] * s1[j] + (c1[j] * x[j] + s2[j]);
            const Lanes n2 = c2[j] * x[j] + na2[j] * s1[j];
            if constexpr (Masked) {
                LaneMask live;
#pragma GCC unroll 8
                for (int lane = 0; lane < kLanes; ++lane) {
                    const std::size_t slot = slotOf(j, lane);
                    live[lane] = t >= slot && t - slot < frames ? -1 : 0;
                }
                s1[j] = (Lanes)(((LaneMask)n1 & live) | ((LaneMask)s1[j] & ~live));
                s2[j] = (Lanes)(((LaneMask)n2 & live) | ((LaneMask)s2[j] & ~live));
            } else {
                s1[j] = n1;
                s2[j] = n2;
            }
        }
        const std::size_t done = t - (kSlots - 1);
        if (!Masked || (t >= kSlots - 1 && done < frames)) {
            samples[2 * done] = y[M - 1][kLanes - 2] - kDenormalGuard;
            samples[2 * done + 1] = y[M - 1][kLanes - 1] - kDenormalGuard;
        }
    }
};

template <int M>
[[gnu::always_inline]] inline void runVectors(const BiquadCoefficients* sections,
                                              StereoBiquadState* states, std::size_t count,
                                              float* samples, std::size_t frames)
{
    CascadeLanes<M> lanes;
    lanes.load(sections, states, count);
    const std::size_t fill = CascadeLanes<M>::kSlots - 1;
    const std::size_t steps = frames + fill;
    std::size_t t = 0;
    for (; t < std::min(fill, steps); ++t)
        lanes.template step<true>(samples, frames, t);
    for (; t < frames; ++t)
        lanes.template step<false>(samples, frames, t);
    for (; t < steps; ++t)
        lanes.template step<true>(samples, frames, t);
    lanes.store(states);
}

// One pass of at most kSectionsPerPass sections.
[[gnu::always_inline]] inline void runPass(const BiquadCoefficients* sections,
                                           StereoBiquadState* states, std::size_t count,
                                           float* samples, std::size_t frames)
{
    switch ((count + kSlotsPerVector - 1) / kSlotsPerVector) {
    case 1:
        return runVectors<1>(sections, states, count, samples, frames);
    case 2:
        return runVectors<2>(sections, states, count, samples, frames);
    case 3:
        return runVectors<3>(sections, states, count, samples, frames);
    default:
        return runVectors<kMaxVectors>(sections, states, count, samples, frames);
    }
}

__attribute__((target("avx2,fma"))) void runPassAvx2(const BiquadCoefficients* sections,
                                                     StereoBiquadState* states, std::size_t count,
                                                     float* samples, std::size_t frames)
{
    runPass(sections, states, count, samples, frames);
}

bool cpuHasAvx2()
{
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return yes;
}
#endif

} // namespace

void runStereoBiquadCascade(const BiquadCoefficients* sections, StereoBiquadState* states,
                            std::size_t count, float* samples, std::size_t frames)
{
#ifdef ORVANE_CASCADE_HAS_AVX2_BUILD
    if (cpuHasAvx2()) {
        if (frames == 0)
            return;
        for (std::size_t first = 0; first < count; first += kSectionsPerPass)
            runPassAvx2(sections + first, states + first, std::min(kSectionsPerPass, count - first),
                        samples, frames);
        return;
    }
#endif
    runStereoBiquadCascadePortably(sections, states, count, samples, frames);
}

void runStereoBiquadCascadePortably(const BiquadCoefficients* sections, StereoBiquadState* states,
                                    std::size_t count, float* samples, std::size_t frames)
{
    // Frame by frame through all sections, both channels as the two lanes of one vector (the
    // baseline's 16-byte vectors do that well; wider ones it would have to emulate).
    typedef double Pair __attribute__((vector_size(16)));
    constexpr std::size_t kChunk = 32;
    const double guard = kDenormalGuard;
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        Pair b0[kChunk], b1[kChunk], b2[kChunk], a1[kChunk], a2[kChunk], s1[kChunk], s2[kChunk];
        for (std::size_t k = 0; k < n; ++k) {
            const BiquadCoefficients& q = sections[first + k];
            const StereoBiquadState& s = states[first + k];
            b0[k] = Pair{q.b0, q.b0}, b1[k] = Pair{q.b1, q.b1}, b2[k] = Pair{q.b2, q.b2};
            a1[k] = Pair{q.a1, q.a1}, a2[k] = Pair{q.a2, q.a2};
            s1[k] = Pair{s.s1[0], s.s1[1]}, s2[k] = Pair{s.s2[0], s.s2[1]};
        }
        for (std::size_t i = 0; i < frames; ++i) {
            Pair x = {samples[2 * i] + guard, samples[2 * i + 1] + guard};
            for (std::size_t k = 0; k < n; ++k) {
                const Pair y = b0[k] * x + s1[k];
                s1[k] = b1[k] * x - a1[k] * y + s2[k];
                s2[k] = b2[k] * x - a2[k] * y;
                x = y;
            }
            samples[2 * i] = float(x[0] - guard);
            samples[2 * i + 1] = float(x[1] - guard);
        }
        for (std::size_t k = 0; k < n; ++k)
            states[first + k] = {{s1[k][0], s1[k][1]}, {s2[k][0], s2[k][1]}};
    }
}

} // namespace sound
