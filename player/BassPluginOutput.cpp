/*
 * Binds ten libbass exports from a library handle the caller opened into a private Calls record,
 * and each override forwards to its bound call or, while unbound, returns a failure value without
 * touching the library. bind() has to succeed before any call reaches libbass; a later bind
 * replaces or clears the record.
 */
#include "player/BassPluginOutput.h"

#include <dlfcn.h>

namespace {

template <typename Pointer>
bool bindName(void* library, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(::dlsym(library, name));
    return pointer != nullptr;
}

} // namespace

bool BassPluginOutput::bind(void* library)
{
    Calls calls;
    // && stops at the first name dlsym cannot find, and a null handle fails before any lookup.
    const bool all = library && bindName(library, "BASS_StreamCreate", calls.streamCreate)
                     && bindName(library, "BASS_StreamPlay", calls.streamPlay)
                     && bindName(library, "BASS_StreamFree", calls.streamFree)
                     && bindName(library, "BASS_ChannelStop", calls.channelStop)
                     && bindName(library, "BASS_ChannelPause", calls.channelPause)
                     && bindName(library, "BASS_ChannelResume", calls.channelResume)
                     && bindName(library, "BASS_ChannelIsActive", calls.channelIsActive)
                     && bindName(library, "BASS_ChannelGetPosition", calls.channelGetPosition)
                     && bindName(library, "BASS_SetGlobalVolumes", calls.setGlobalVolumes)
                     && bindName(library, "BASS_ChannelSetAttributes", calls.channelSetAttributes);
    // On failure the partly filled record is dropped, so no call can reach a name from an
    // incomplete binding.
    m_calls = all ? calls : Calls{};
    m_bound = all;
    return all;
}

std::uint32_t BassPluginOutput::streamCreate(std::uint32_t sampleRate, std::uint32_t flags, StreamReader reader,
                                             void* user)
{
    // The emulator's reader has the STREAMPROC shape exactly.
    return m_bound ? m_calls.streamCreate(sampleRate, flags, reader, user) : 0;
}

bool BassPluginOutput::streamPlay(std::uint32_t stream, bool flush, std::uint32_t flags)
{
    // The bool flush is passed to libbass as 1 or 0; a zero result from the library becomes false.
    return m_bound && m_calls.streamPlay(stream, flush ? 1 : 0, flags) != 0;
}

bool BassPluginOutput::streamFree(std::uint32_t stream)
{
    if (!m_bound)
        return false;
    // The library's own result is not passed on: true means only that the call was made.
    m_calls.streamFree(stream);
    return true;
}

bool BassPluginOutput::channelStop(std::uint32_t stream)
{
    return m_bound && m_calls.channelStop(stream) != 0;
}

bool BassPluginOutput::channelPause(std::uint32_t stream)
{
    return m_bound && m_calls.channelPause(stream) != 0;
}

bool BassPluginOutput::channelResume(std::uint32_t stream)
{
    return m_bound && m_calls.channelResume(stream) != 0;
}

std::uint32_t BassPluginOutput::channelIsActive(std::uint32_t stream)
{
    // Unbound, the channel reads as stopped rather than as an error.
    return m_bound ? m_calls.channelIsActive(stream) : ActivityStopped;
}

std::int64_t BassPluginOutput::channelGetPosition(std::uint32_t stream)
{
    return m_bound ? m_calls.channelGetPosition(stream) : -1;
}

bool BassPluginOutput::setGlobalVolumes(int music, int sample, int stream)
{
    if (!m_bound)
        return false;
    m_calls.setGlobalVolumes(music, sample, stream);
    return true;
}

bool BassPluginOutput::channelSetAttributes(std::uint32_t stream, int frequency, int volume, int pan)
{
    return m_bound && m_calls.channelSetAttributes(stream, frequency, volume, pan) != 0;
}
