#pragma once

// SdlOutput: the default SDL2 playback device, 16-bit stereo at the mixer's rate, pulling its
// sound from a Mixer on SDL's audio thread (the library's mixing thread). The device opens
// paused; start() lets it run. With SDL_AUDIODRIVER=disk the bytes go to SDL_DISKAUDIOFILE.
//
//   sound::SdlOutput out;
//   if (!out.open(mixer, 0.1f)) ... out.error();   // SDL's reason
//   out.start(); out.pause(); out.close();
//
// Any thread but the mixing thread may call it; close() waits until the last render is done,
// which is at most one short device period.

#include "sound/Mixer.h"

#include <cstdint>
#include <string>

namespace sound {

class SdlOutput {
public:
    SdlOutput() = default;
    ~SdlOutput();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // The longest device period: close() returns within about one of it.
    static constexpr double kMaxPeriodSeconds = 0.05;

    // bufferSeconds: how much sound the device asks for at a time, at most kMaxPeriodSeconds
    // (rounded down to a power of two of frames). A device that never waits (SDL's disk device
    // with SDL_DISKAUDIODELAY=0, rendering a file faster than real time) takes the whole
    // buffer length, up to 8,192 frames, per period: its periods pass in microseconds, so
    // close() waits no longer, and each one costs a sleep and a wake-up of its own.
    bool open(Mixer& mixer, float bufferSeconds);
    void start();
    void pause();
    void close();
    bool isOpen() const { return m_device != 0; }
    const std::string& error() const { return m_error; }
    unsigned latencyMs() const { return m_latencyMs; }

private:
    static void callback(void* userdata, std::uint8_t* stream, int length);
    std::uint32_t m_device = 0;
    bool m_subsystem = false;
    std::string m_error;
    unsigned m_latencyMs = 0;
};

} // namespace sound
