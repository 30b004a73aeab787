#pragma once

// ChannelEffects: the effect chain the engine puts on the channel it plays: the flanger (our
// own processor), and with DirectX 8 style effects available, the ten equalizer bands, the
// echo and the reverb of the sound library. It keeps the effect bits, the equalizer's bands
// and the library's handles of what is installed on the current channel.
//
// - apply() brings the channel in line with the bits: what is switched on and missing is
//   installed (and set up), what is switched off is removed; a removal the library refuses
//   keeps the handle, so it is tried again next time.
// - forget() drops the handles without touching the library, for a channel the library has
//   already released (another file opened, a plug-in stopped).
//
// Threads: user-interface thread; the flanger runs on the library's mixing thread while it is
// installed, and its state is reset only before it is installed (see Flanger.h).
//
//   ChannelEffects effects(bass.calls);
//   effects.setDx8(info.dsver >= 8);
//   effects.setFlags(EffectEcho | EffectReverb);
//   effects.apply(channel);

#include "player/BassLibrary.h"
#include "player/EqualizerBands.h"
#include "player/Flanger.h"
#include "player/PlayerTypes.h"

#include <array>
#include <cstdint>

class ChannelEffects {
public:
    explicit ChannelEffects(const BassCalls& bass) : m_bass(bass) {}
    ChannelEffects(const ChannelEffects&) = delete;
    ChannelEffects& operator=(const ChannelEffects&) = delete;

    // The library offers the DirectX 8 style effects (equalizer, echo, reverb).
    void setDx8(bool available) { m_dx8 = available; }
    bool dx8() const { return m_dx8; }
    std::uint8_t flags() const { return m_flags; }
    void setFlags(std::uint8_t flags) { m_flags = flags; }
    const EqualizerBands& bands() const { return m_bands; }

    void apply(std::uint32_t channel);
    // New gains in dB for the ten bands (limited to the equalizer's range); installed bands
    // whose gain changed are set at once.
    void setGains(const std::array<float, EqualizerBandCount>& gains);
    void forget();

private:
    static void flangerProc(HDSP dsp, std::uint32_t channel, void* buffer, std::uint32_t length, void* user);
    void applyEqualizer(std::uint32_t channel);
    void applyEcho(std::uint32_t channel);
    void applyReverb(std::uint32_t channel);

    const BassCalls& m_bass;
    bool m_dx8 = false;
    std::uint8_t m_flags = 0;
    std::uint32_t m_flangerHandle = 0;
    std::array<std::uint32_t, EqualizerBandCount> m_eqHandles{};
    std::uint32_t m_echoHandle = 0;
    std::uint32_t m_reverbHandle = 0;
    EqualizerBands m_bands = defaultEqualizerBands();
    Flanger m_flanger;
};
