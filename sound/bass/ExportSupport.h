#pragma once

// Shared steps of libbass.so's exported calls: look up the engine and a channel, and record
// the outcome for BASS_ErrorGetCode(). Every exported call ends through ok() or fail().

#include "sound/Channel.h"
#include "sound/Engine.h"
#include "sound/LastError.h"

#include <memory>

namespace bassexport {

template <class T = int> inline T fail(int code, T value = T{})
{
    sound::setLastError(code);
    return value;
}

template <class T = int> inline T ok(T value = T(1))
{
    sound::setLastError(BASS_OK);
    return value;
}

// The running mixer; null (and BASS_ERROR_INIT) before BASS_Init.
inline std::shared_ptr<sound::Mixer> mixerOrFail()
{
    auto mixer = sound::Engine::instance().mixer();
    if (!mixer)
        sound::setLastError(BASS_ERROR_INIT);
    return mixer;
}

// The channel of a handle; null (and BASS_ERROR_HANDLE) when there is none.
inline std::shared_ptr<sound::Channel> channelOrFail(std::uint32_t handle)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return nullptr;
    auto channel = mixer->find(handle);
    if (!channel)
        sound::setLastError(BASS_ERROR_HANDLE);
    return channel;
}

} // namespace bassexport
