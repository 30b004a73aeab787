/*
 * Maps a library effect type to the class that implements it at the given rate and channel count;
 * any other type gives a null pointer.
 */
#include "sound/Effect.h"

#include "sound/Bass.h"
#include "sound/Echo.h"
#include "sound/ParametricEqualizer.h"
#include "sound/Reverb.h"

namespace sound {

std::unique_ptr<Effect> createEffect(std::uint32_t type, unsigned rate, unsigned channels)
{
    switch (type) {
    case BASS_FX_PARAMEQ:
        return std::make_unique<ParametricEqualizer>(rate, channels);
    case BASS_FX_ECHO:
        return std::make_unique<Echo>(rate, channels);
    case BASS_FX_REVERB:
        return std::make_unique<Reverb>(rate, channels);
    default:
        return nullptr;
    }
}

} // namespace sound
