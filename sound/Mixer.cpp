/*
 * Keeps channels and effect owners in maps by handle under one mutex, and mixes on the device's
 * thread. render() collects the playing channels, adds each into a float stereo buffer at its
 * music or stream gain, converts the result to int16 and records the load. remove() and
 * removeAll() take channels out under the lock and shut them down after it.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {
namespace {

// Full-scale floats to int16: scaled, limited to the int16 range and rounded to the nearest
// step (ties to even, as lrint does; adding and taking off 1.5 * 2^23 leaves a float with no
// fraction bits). Four at a time in vectors; a NaN becomes 0.
typedef float Floats4 __attribute__((vector_size(16)));
typedef std::int32_t Ints4 __attribute__((vector_size(16)));
typedef std::int16_t Shorts4 __attribute__((vector_size(8)));

constexpr float kFullScale = 32768.0f;
constexpr float kRound = 12582912.0f;

inline Floats4 limited(Floats4 v)
{
    const Floats4 lowest = Floats4{} - 32768.0f, highest = Floats4{} + 32767.0f;
    const Ints4 low = v < lowest, high = v > highest, number = v == v;
    const Ints4 kept = (Ints4)v & ~(low | high) & number;
    return (Floats4)(kept | ((Ints4)lowest & low) | ((Ints4)highest & high));
}

void toInt16(const float* in, std::int16_t* out, std::size_t count)
{
    std::size_t i = 0;
    // Loads and stores go through memcpy, so the buffers need no 16-byte alignment; the last count
    // % 4 samples use lane 0 of a one-value vector.
    for (; i + 4 <= count; i += 4) {
        Floats4 v;
        std::memcpy(&v, in + i, sizeof v);
        const Floats4 rounded = (limited(v * kFullScale) + kRound) - kRound;
        // The lanes are already whole numbers inside the int16 range, so both conversions are
        // exact.
        const Shorts4 s = __builtin_convertvector(__builtin_convertvector(rounded, Ints4), Shorts4);
        std::memcpy(out + i, &s, sizeof s);
    }
    for (; i < count; ++i) {
        const Floats4 rounded = (limited(Floats4{in[i] * kFullScale}) + kRound) - kRound;
        out[i] = __builtin_convertvector(__builtin_convertvector(rounded, Ints4), Shorts4)[0];
    }
}

} // namespace

Mixer::Mixer(unsigned outputRate) : m_outputRate(outputRate) {}

Mixer::~Mixer() { removeAll(); }

std::uint32_t Mixer::newHandle() { return m_nextHandle++; }

std::uint32_t Mixer::add(std::shared_ptr<Channel> channel)
{
    const std::uint32_t handle = channel->handle();
    std::lock_guard lock(m_lock);
    // An entry with the same handle is replaced.
    m_channels[handle] = std::move(channel);
    return handle;
}

std::shared_ptr<Channel> Mixer::find(std::uint32_t handle) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_channels.find(handle);
    return it == m_channels.end() ? nullptr : it->second;
}

bool Mixer::remove(std::uint32_t handle)
{
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_channels.find(handle);
        if (it == m_channels.end())
            return false;
        channel = std::move(it->second);
        m_channels.erase(it);
        // The channel's effects are removed too, so effectOwner() no longer finds them.
        for (auto fx = m_effectOwners.begin(); fx != m_effectOwners.end();)
            fx = fx->second == handle ? m_effectOwners.erase(fx) : std::next(fx);
    }
    // The shutdown happens after the lock is released, so render() and other callers can still use
    // the table while it waits.
    channel->shutdown(onMixingThread());
    return true;
}

void Mixer::removeAll()
{
    std::map<std::uint32_t, std::shared_ptr<Channel>> all;
    {
        std::lock_guard lock(m_lock);
        // The table is swapped out whole, so it is already empty before the first shutdown starts.
        all.swap(m_channels);
        m_effectOwners.clear();
    }
    for (auto& [handle, channel] : all)
        channel->shutdown(onMixingThread());
}

void Mixer::registerEffect(HFX fx, std::uint32_t channel)
{
    std::lock_guard lock(m_lock);
    m_effectOwners[fx] = channel;
}

void Mixer::forgetEffect(HFX fx)
{
    std::lock_guard lock(m_lock);
    m_effectOwners.erase(fx);
}

std::shared_ptr<Channel> Mixer::effectOwner(HFX fx) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_effectOwners.find(fx);
    if (it == m_effectOwners.end())
        return nullptr;
    // Also null when the owning channel has left the table.
    const auto ch = m_channels.find(it->second);
    return ch == m_channels.end() ? nullptr : ch->second;
}

void Mixer::setGlobalVolumes(int music, int sample, int stream)
{
    std::lock_guard lock(m_lock);
    // Any negative value leaves that volume unchanged; for example, 150 is kept as 100.
    if (music >= 0)
        m_musicVolume = std::min(music, 100);
    if (sample >= 0)
        m_sampleVolume = std::min(sample, 100);
    if (stream >= 0)
        m_streamVolume = std::min(stream, 100);
}

void Mixer::globalVolumes(std::uint32_t* music, std::uint32_t* sample, std::uint32_t* stream) const
{
    std::lock_guard lock(m_lock);
    if (music)
        *music = std::uint32_t(m_musicVolume);
    if (sample)
        *sample = std::uint32_t(m_sampleVolume);
    if (stream)
        *stream = std::uint32_t(m_streamVolume);
}

void Mixer::stopAll()
{
    std::lock_guard lock(m_lock);
    for (auto& [handle, channel] : m_channels)
        channel->stop();
}

void Mixer::render(std::int16_t* out, std::size_t frames)
{
    const auto started = std::chrono::steady_clock::now();
    // Set on every render, so onMixingThread() recognises the device's thread from the first mix
    // on.
    m_mixingThread = std::this_thread::get_id();
    std::vector<std::shared_ptr<Channel>> playing;
    float musicGain, streamGain;
    {
        std::lock_guard lock(m_lock);
        for (auto& [handle, channel] : m_channels)
            if (channel->activity() == BASS_ACTIVE_PLAYING)
                playing.push_back(channel);
        const float master = float(m_master.load()) / 100.0f;
        // For example, master 80 and music 50 give 0.4; channels not of kind Music take the stream
        // gain.
        musicGain = master * float(m_musicVolume) / 100.0f;
        streamGain = master * float(m_streamVolume) / 100.0f;
    }
    // Two floats per frame, zeroed first, because each channel adds into the buffer.
    m_mix.assign(frames * 2, 0.0f);
    for (auto& channel : playing)
        channel->mixInto(m_mix.data(), frames,
                         channel->kind() == ChannelKind::Music ? musicGain : streamGain);
    toInt16(m_mix.data(), out, frames * 2);

    // Load: render time against the time the frames last.
    const auto finished = std::chrono::steady_clock::now();
    const double busy = std::chrono::duration<double>(finished - started).count();
    const double period = double(frames) / m_outputRate;
    // For example, 1024 frames at 44100 Hz last 23.2 ms, so 2.3 ms of work reads as 10 %; work
    // longer than the period is capped at 100.
    m_cpu = float(std::min(100.0, 100.0 * busy / period));
    m_lastRender = finished;
}

} // namespace sound
