// Plays one file through libbass.so to the SDL disk device as fast as it can (no delay, the
// sound written to /dev/null unless SDL_DISKAUDIOFILE says otherwise) and returns when the
// stream has ended. With --eq GAIN the player's ten equalizer bands are on, each at GAIN dB
// (at 0 dB, the player's start, a band passes the sound untouched; at any other gain every
// band filters every sample).
// Usage: bench_sound_play FILE [--eq GAIN]

#include "sound/Bass.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> g_ended{false};

void onEnd(HSYNC, uint32_t, uint32_t, void*) { g_ended = true; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--eq GAIN]\n", argv[0]);
        return 2;
    }
    const bool eq = argc > 3 && std::strcmp(argv[2], "--eq") == 0;
    const float gain = eq ? std::strtof(argv[3], nullptr) : 0.0f;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (!BASS_Init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "BASS_Init failed: %u\n", BASS_ErrorGetCode());
        return 1;
    }
    const HSTREAM s = BASS_StreamCreateFile(0, argv[1], 0, 0, 0);
    if (!s) {
        std::fprintf(stderr, "cannot open %s: %u\n", argv[1], BASS_ErrorGetCode());
        return 1;
    }
    if (eq) {
        const float centres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
        const float widths[10] = {4, 4, 4, 4, 5, 6, 5, 4, 3, 3};
        for (int band = 0; band < 10; ++band) {
            const HFX fx = BASS_ChannelSetFX(s, BASS_FX_PARAMEQ);
            BASS_FXPARAMEQ p{centres[band], widths[band], gain};
            if (!fx || !BASS_FXSetParameters(fx, &p))
                return 1;
        }
    }
    BASS_ChannelSetSync(s, BASS_SYNC_END, 0, &onEnd, nullptr);
    BASS_StreamPlay(s, 0, 0);
    BASS_Start();
    while (!g_ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double seconds = BASS_ChannelBytes2Seconds(s, BASS_ChannelGetPosition(s));
    BASS_Free();
    std::printf("%.1f\n", seconds);
    return 0;
}
