#include "sound/SdlOutput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

namespace sound {

namespace {

// SDL's disk device told to write as fast as it can. Its audio thread still sleeps for zero
// time between periods, which on Linux costs tens of microseconds each (timer slack), as much
// as mixing a short period: ten minutes in 2,048-frame periods spent 0.7 s there.
bool neverWaits()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* delay = SDL_getenv("SDL_DISKAUDIODELAY");
    return driver && std::strcmp(driver, "disk") == 0 && delay && std::strcmp(delay, "0") == 0;
}

} // namespace

SdlOutput::~SdlOutput() { close(); }

void SdlOutput::callback(void* userdata, std::uint8_t* stream, int length)
{
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->render(reinterpret_cast<std::int16_t*>(stream), std::size_t(length) / 4);
}

bool SdlOutput::open(Mixer& mixer, float bufferSeconds)
{
    // SDL must not take over SIGINT and SIGTERM: the program using this library ends on them
    // as it always does. At default priority, so SDL_NO_SIGNAL_HANDLERS in the environment
    // still decides.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    m_subsystem = true;
    SDL_AudioSpec want{}, have{};
    want.freq = int(mixer.outputRate());
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // The device period is the buffer length but never more than kMaxPeriodSeconds: closing
    // the device waits for the period in progress (SDL's audio thread sleeps a whole period
    // between calls), so an 8,192-frame period made quitting take half a second. 2,048 frames
    // at 44.1 kHz (46 ms) quits at once to the user; with 1,024 the CD player lost the last
    // part-period of a disc in its tests, a fault not yet understood, so the period stays here.
    const double seconds = neverWaits() ? double(bufferSeconds) : std::min(double(bufferSeconds), kMaxPeriodSeconds);
    const double frames = std::max(256.0, seconds * mixer.outputRate());
    want.samples = Uint16(std::min(8192.0, std::exp2(std::floor(std::log2(frames)))));
    want.callback = &SdlOutput::callback;
    want.userdata = &mixer;
    // No format changes allowed: SDL converts if the device wants something else, so the mix
    // reaches it exactly as rendered.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return false;
    }
    m_latencyMs = unsigned(std::lround(1000.0 * have.samples / mixer.outputRate()));
    return true;
}

void SdlOutput::start()
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, 0);
}

void SdlOutput::pause()
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, 1);
}

void SdlOutput::close()
{
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

} // namespace sound
