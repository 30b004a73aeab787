#pragma once

// Engine: the one instance of the sound library in the process: the mixer and the output
// device between BASS_Init and BASS_Free.
//
//   auto& e = sound::Engine::instance();
//   int error = e.init(-1, 44100);          // BASS_OK or the reason
//   if (auto mixer = e.mixer()) ...         // null while not initialised
//   e.free();
//
// Any thread except the mixing thread (free() waits for the device to stop). The mixer is
// handed out as a shared pointer, so a call racing with free() finishes on a mixer that is no
// longer heard instead of a freed one.

#include "sound/Mixer.h"
#include "sound/SdlOutput.h"

#include <memory>
#include <mutex>

namespace sound {

class Engine {
public:
    static Engine& instance();

    int init(int device, unsigned freq);
    void free();
    std::shared_ptr<Mixer> mixer() const;
    bool start();
    bool stop();
    bool pause();
    float setBufferLength(float seconds);
    unsigned latencyMs() const;

private:
    Engine() = default;
    mutable std::mutex m_lock;
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<SdlOutput> m_output;
    // The library's buffer length (BASS_SetBufferLength): the device asks for this much at a
    // time, but never more than SdlOutput::kMaxPeriodSeconds, so free() stays quick.
    float m_bufferSeconds = 0.2f;
};

} // namespace sound
