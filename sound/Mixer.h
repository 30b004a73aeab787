#pragma once

// Mixer: the sound library's table of channels and the mix that the output device pulls.
// Handles are never reused and never below 0x10000, so small numbers (the player uses 1 for
// "start pending") are never taken for a channel.
//
//   sound::Mixer mixer(44100);
//   HSTREAM h = mixer.add(channel);          // channel made with mixer.newHandle()
//   mixer.render(out, 1024);                 // mixing thread: 1024 stereo 16-bit frames
//   mixer.remove(h);                         // waits for the channel's running callbacks
//
// Design note (threads). m_lock guards the table, the effect-owner map and the volumes; it is
// held only to copy or change them, never while a channel renders, so a reader that blocks in
// its callback delays only the mixing thread. render() copies the playing channels' shared
// pointers and renders them without the table lock; a channel removed meanwhile is shut down
// (see Channel) and dropped after the render that still holds it. The mixing thread's id is
// kept so that removing a channel from inside one of its callbacks does not wait on itself.

#include "sound/Channel.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sound {

class Mixer {
public:
    explicit Mixer(unsigned outputRate);
    ~Mixer();

    unsigned outputRate() const { return m_outputRate; }
    std::uint32_t newHandle();
    std::uint32_t add(std::shared_ptr<Channel> channel);
    std::shared_ptr<Channel> find(std::uint32_t handle) const;
    bool remove(std::uint32_t handle);
    void removeAll();

    void registerEffect(HFX fx, std::uint32_t channel);
    void forgetEffect(HFX fx);
    std::shared_ptr<Channel> effectOwner(HFX fx) const;

    // Volumes 0..100; -1 leaves one unchanged.
    void setGlobalVolumes(int music, int sample, int stream);
    void globalVolumes(std::uint32_t* music, std::uint32_t* sample, std::uint32_t* stream) const;
    void setMasterVolume(unsigned volume) { m_master = std::min(volume, 100u); }
    unsigned masterVolume() const { return m_master; }

    void stopAll();
    void render(std::int16_t* out, std::size_t frames);
    bool onMixingThread() const { return m_mixingThread.load() == std::this_thread::get_id(); }
    // Share of the time between renders spent rendering, in percent.
    float cpuPercent() const { return m_cpu.load(); }

private:
    const unsigned m_outputRate;
    mutable std::mutex m_lock;
    std::map<std::uint32_t, std::shared_ptr<Channel>> m_channels;
    std::map<HFX, std::uint32_t> m_effectOwners;
    int m_musicVolume = 100, m_sampleVolume = 100, m_streamVolume = 100;
    std::atomic<unsigned> m_master{100};
    std::atomic<std::uint32_t> m_nextHandle{0x10000};
    std::atomic<std::thread::id> m_mixingThread{};
    std::atomic<float> m_cpu{0};
    std::vector<float> m_mix;
    std::chrono::steady_clock::time_point m_lastRender{};
};

} // namespace sound
