#pragma once

// BassPluginOutput: the output emulator's library calls made on libbass.so, bound by export
// name from a library the caller opened with dlopen (the engine's). The emulator's stream is
// a BASS user stream whose reader is the emulator's.
//
// Failure: bind() is false, and nothing is bound, when any of the names is missing; the calls
// of an unbound object fail (0, false, -1) without touching the library.
// Threads: bind on the user-interface thread before the host starts; the calls are the
// library's and may come from any thread.
//
//   void* bass = dlopen(".../libbass.so", RTLD_NOW | RTLD_LOCAL);
//   BassPluginOutput output;
//   if (output.bind(bass)) { PluginHost host(output, pluginFolder); ... }

#include "player/PluginSoundOutput.h"
#include "sound/Bass.h"

class BassPluginOutput final : public PluginSoundOutput {
public:
    bool bind(void* library);
    bool isBound() const { return m_bound; }

    std::uint32_t streamCreate(std::uint32_t sampleRate, std::uint32_t flags, StreamReader reader, void* user) override;
    bool streamPlay(std::uint32_t stream, bool flush, std::uint32_t flags) override;
    bool streamFree(std::uint32_t stream) override;
    bool channelStop(std::uint32_t stream) override;
    bool channelPause(std::uint32_t stream) override;
    bool channelResume(std::uint32_t stream) override;
    std::uint32_t channelIsActive(std::uint32_t stream) override;
    std::int64_t channelGetPosition(std::uint32_t stream) override;
    bool setGlobalVolumes(int music, int sample, int stream) override;
    bool channelSetAttributes(std::uint32_t stream, int frequency, int volume, int pan) override;

private:
    struct Calls {
        decltype(&BASS_StreamCreate) streamCreate = nullptr;
        decltype(&BASS_StreamPlay) streamPlay = nullptr;
        decltype(&BASS_StreamFree) streamFree = nullptr;
        decltype(&BASS_ChannelStop) channelStop = nullptr;
        decltype(&BASS_ChannelPause) channelPause = nullptr;
        decltype(&BASS_ChannelResume) channelResume = nullptr;
        decltype(&BASS_ChannelIsActive) channelIsActive = nullptr;
        decltype(&BASS_ChannelGetPosition) channelGetPosition = nullptr;
        decltype(&BASS_SetGlobalVolumes) setGlobalVolumes = nullptr;
        decltype(&BASS_ChannelSetAttributes) channelSetAttributes = nullptr;
    };
    Calls m_calls;
    bool m_bound = false;
};
