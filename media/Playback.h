#pragma once

// Playback: one decoder played through the sound core: a mixer of our own at 44100 Hz with a
// single channel, pulled by the default SDL2 device. The device is held only while something
// plays or is paused, so an idle player keeps no sound device open. Samples reach the device
// unchanged when the source is 16-bit stereo at 44100 Hz (CD audio); other sources are
// converted by the sound core.
//
//   media::Playback playback([&] { /* mixing thread: played to the end */ });
//   playback.load(std::move(decoder));
//   if (!playback.play()) ... playback.error();   // SDL's reason, e.g. no sound device
//   playback.pause(); playback.resume(); playback.stop();
//   playback.release();   // after the end notice, on the control thread: gives the device back
//
// Failure: play() returns false with error() set and nothing playing; the other calls return
// false when the state does not allow them and change nothing.
//
// Design note (threads). One control thread (the owner of the media player) makes every call.
// The mixing thread (SDL's audio thread) renders the channel and runs the end handler there;
// the handler must only post. stop(), release() and the destructor close the device, which
// waits for the render in progress, so no end handler runs after they return. A decoder that
// can block in read() must be woken (cancelled) by the caller before stop() or unload().

#include "sound/Channel.h"
#include "sound/Decoder.h"
#include "sound/Mixer.h"
#include "sound/SdlOutput.h"

#include <functional>
#include <memory>
#include <string>

namespace media {

class Playback {
public:
    explicit Playback(std::function<void()> onEnd);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Replaces whatever was loaded; the new source is stopped at its start.
    void load(std::unique_ptr<sound::Decoder> decoder);
    void unload();
    bool loaded() const { return m_channel != nullptr; }

    // Plays from the current position (from the start again once the end was reached).
    bool play();
    bool pause();
    bool resume();
    // Stops and keeps the position; the device is given back.
    void stop();
    // Gives the device back once the end was reached (the channel stopped by itself).
    void release();

    bool playing() const;
    bool paused() const;
    const std::string& error() const { return m_error; }

private:
    static void endReached(std::uint32_t, std::uint32_t, std::uint32_t, void* user);

    std::function<void()> m_onEnd;
    sound::Mixer m_mixer;
    sound::SdlOutput m_output;
    std::shared_ptr<sound::Channel> m_channel;
    std::string m_error;
};

} // namespace media
