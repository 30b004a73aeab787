#pragma once

// Effect: one of the library's channel effects (parametric equalizer band, echo, reverb),
// working in place on interleaved float samples (full scale 1.0) at the channel's own rate and
// channel count, with its parameter record read and written as the C interface defines it.
//
//   auto eq = sound::createEffect(BASS_FX_PARAMEQ, 44100, 2);   // null for other types
//   BASS_FXPARAMEQ p{1000, 12, 12};
//   if (!eq->setParameters(&p)) ...     // false: a value out of range, nothing changed
//   eq->process(samples, frames);
//
// An effect is used by one thread at a time; the channel serialises its calls.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sound {

class Effect {
public:
    virtual ~Effect() = default;
    virtual void process(float* samples, std::size_t frames) = 0;
    virtual bool setParameters(const void* record) = 0;
    virtual void getParameters(void* record) const = 0;
};

std::unique_ptr<Effect> createEffect(std::uint32_t type, unsigned rate, unsigned channels);

} // namespace sound
