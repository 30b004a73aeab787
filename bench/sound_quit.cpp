// How long freeing the sound library takes while a stream plays (what quitting the player
// costs), beside a bare SDL device of the same driver closed with the period the library used
// to take from its 0.2 s buffer length (8,192 frames) and with the one it takes now (2,048).
// Each figure is the best of five runs, in milliseconds.
// Usage: bench_sound_quit   (SDL_AUDIODRIVER chooses the driver; dummy when unset)

#include "sound/Bass.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

uint32_t tone(HSTREAM, void* buffer, uint32_t length, void*)
{
    auto* samples = static_cast<int16_t*>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i)
        samples[i] = int16_t((i % 100) * 100 - 5000);
    return length;
}

double freeWhilePlaying()
{
    if (!BASS_Init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "BASS_Init failed: %u\n", BASS_ErrorGetCode());
        std::exit(1);
    }
    const HSTREAM s = BASS_StreamCreate(44100, 0, &tone, nullptr);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    BASS_Free();
    return msSince(start);
}

void silence(void*, Uint8* stream, int length) { SDL_memset(stream, 0, length); }

double bareSdlClose(Uint16 frames)
{
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = frames;
    want.callback = &silence;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_PauseAudioDevice(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    SDL_CloseAudioDevice(device);
    const double ms = msSince(start);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return ms;
}

} // namespace

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double ours = 1e9, old = 1e9, sdlDefault = 1e9;
    for (int run = 0; run < 5; ++run) {
        ours = std::min(ours, freeWhilePlaying());
        old = std::min(old, bareSdlClose(8192));
        sdlDefault = std::min(sdlDefault, bareSdlClose(2048));
    }
    std::printf("%-52s %8s\n", "close while playing", "ms");
    std::printf("%-52s %8.1f\n", "BASS_Free (libbass.so, 0.2 s buffer length)", ours);
    std::printf("%-52s %8.1f\n", "bare SDL device, 8192-frame period (before)", old);
    std::printf("%-52s %8.1f\n", "bare SDL device, 2048-frame period (now)", sdlDefault);
    return 0;
}
