// libbass.so: the library, the output device and the global volumes.

#include "sound/Bass.h"
#include "sound/bass/ExportSupport.h"

#include <cstring>

using namespace bassexport;

// A fixed version word, answered even before BASS_Init.
BASSAPI uint32_t BASS_GetVersion() { return BASS_VERSION_WORD; }

BASSAPI uint32_t BASS_ErrorGetCode() { return uint32_t(sound::lastError()); }

BASSAPI const char* BASS_GetDeviceDescription(int device)
{
    // Devices 0 and 1 both name the one default output; any other number fails with
    // BASS_ERROR_DEVICE and a null string.
    if (device == 0 || device == 1)
        return ok("Default output");
    return fail<const char*>(BASS_ERROR_DEVICE, nullptr);
}

BASSAPI float BASS_SetBufferLength(float seconds)
{
    return ok(sound::Engine::instance().setBufferLength(seconds));
}

// The flags and window arguments are ignored; only device and rate reach the engine.
BASSAPI BASSBOOL BASS_Init(int device, uint32_t freq, uint32_t, void*)
{
    const int error = sound::Engine::instance().init(device, freq);
    return error == BASS_OK ? ok() : fail(error);
}

BASSAPI void BASS_Free()
{
    sound::Engine::instance().free();
    ok();
}

BASSAPI BASSBOOL BASS_Start()
{
    return sound::Engine::instance().start() ? ok() : fail(BASS_ERROR_INIT);
}

BASSAPI BASSBOOL BASS_Stop()
{
    return sound::Engine::instance().stop() ? ok() : fail(BASS_ERROR_INIT);
}

BASSAPI BASSBOOL BASS_Pause()
{
    return sound::Engine::instance().pause() ? ok() : fail(BASS_ERROR_INIT);
}

// Nothing needs updating by hand; it succeeds whenever the mixer exists.
BASSAPI BASSBOOL BASS_Update() { return mixerOrFail() ? ok() : 0; }

BASSAPI void BASS_GetInfo(BASS_INFO* info)
{
    auto mixer = mixerOrFail();
    if (!mixer || !info)
        return;
    // The full structure is filled first and only as many bytes as the caller's size asks for are
    // copied, so a smaller structure gets its leading fields: an info->size of 8 copies 8 bytes.
    BASS_INFO full{};
    full.size = sizeof(BASS_INFO);
    full.minrate = 100;
    full.maxrate = 100000;
    full.dsver = 8; // the equalizer, echo and reverb effects are there
    full.latency = sound::Engine::instance().latencyMs();
    const uint32_t size = info->size < sizeof(BASS_INFO) ? info->size : sizeof(BASS_INFO);
    // A size smaller than the size field itself cannot be served.
    if (size < sizeof(uint32_t)) {
        fail(BASS_ERROR_ILLPARAM);
        return;
    }
    // The size field keeps the caller's value, not sizeof(BASS_INFO).
    full.size = info->size;
    std::memcpy(info, &full, size);
    ok();
}

BASSAPI float BASS_GetCPU()
{
    auto mixer = mixerOrFail();
    return mixer ? ok(mixer->cpuPercent()) : -1.0f;
}

BASSAPI BASSBOOL BASS_SetVolume(uint32_t volume)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    // The master volume runs 0 to 100; larger values fail and change nothing.
    if (volume > 100)
        return fail(BASS_ERROR_ILLPARAM);
    mixer->setMasterVolume(volume);
    return ok();
}

BASSAPI int BASS_GetVolume()
{
    auto mixer = mixerOrFail();
    return mixer ? ok(int(mixer->masterVolume())) : -1;
}

BASSAPI void BASS_SetGlobalVolumes(int music, int sample, int stream)
{
    if (auto mixer = mixerOrFail()) {
        // No range check here; setGlobalVolumes receives the raw values.
        mixer->setGlobalVolumes(music, sample, stream);
        ok();
    }
}

BASSAPI void BASS_GetGlobalVolumes(uint32_t* music, uint32_t* sample, uint32_t* stream)
{
    if (auto mixer = mixerOrFail()) {
        mixer->globalVolumes(music, sample, stream);
        ok();
    }
}

BASSAPI void BASS_SetLogCurves(BASSBOOL, BASSBOOL)
{
    // Volumes and pans stay linear.
    fail(BASS_ERROR_NOTAVAIL);
}
