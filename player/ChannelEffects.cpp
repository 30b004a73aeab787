/*
 * Keeps a channel's effects in step with the effect bits: apply() installs or removes the flanger
 * as a DSP callback and, with DirectX 8 style effects, the equalizer bands, the echo and the
 * reverb, keeping each library handle. A zero handle means not installed, so every step checks it
 * before installing or removing, and setGains() sends clamped gains to the bands already
 * installed.
 */
#include "player/ChannelEffects.h"

#include <cmath>

// Library callback: user is the m_flanger pointer given at install, so each block of samples goes
// to that object's process().
void ChannelEffects::flangerProc(HDSP, std::uint32_t, void* buffer, std::uint32_t length, void* user)
{
    static_cast<Flanger*>(user)->process(buffer, length);
}

void ChannelEffects::forget()
{
    m_flangerHandle = 0;
    m_eqHandles.fill(0);
    m_echoHandle = 0;
    m_reverbHandle = 0;
}

void ChannelEffects::apply(std::uint32_t channel)
{
    if ((m_flags & EffectFlanger) && m_flangerHandle == 0) {
        // Reset before install, while the mixing thread cannot yet run the flanger, so a new
        // channel starts from a silent ring.
        m_flanger.reset();
        m_flangerHandle = m_bass.BASS_ChannelSetDSP(channel, &flangerProc, &m_flanger);
    } else if (!(m_flags & EffectFlanger) && m_flangerHandle != 0) {
        if (m_bass.BASS_ChannelRemoveDSP(channel, m_flangerHandle))
            m_flangerHandle = 0;
    }
    // Without DirectX 8 effects only the flanger is managed, and the other handles are left as
    // they are.
    if (!m_dx8)
        return;
    applyEqualizer(channel);
    applyEcho(channel);
    applyReverb(channel);
}

void ChannelEffects::applyEqualizer(std::uint32_t channel)
{
    for (int band = 0; band < EqualizerBandCount; ++band) {
        std::uint32_t& handle = m_eqHandles[size_t(band)];
        if (m_flags & EffectEqualizer) {
            if (handle == 0)
                handle = m_bass.BASS_ChannelSetFX(channel, BASS_FX_PARAMEQ);
            const EqualizerBand& b = m_bands[size_t(band)];
            BASS_FXPARAMEQ eq{b.centre, b.bandwidth, b.gain};
            // Parameters are set on every apply, so a band installed earlier still gets its
            // current values.
            if (handle != 0)
                m_bass.BASS_FXSetParameters(handle, &eq);
        } else if (handle != 0 && m_bass.BASS_ChannelRemoveFX(channel, handle)) {
            handle = 0;
        }
    }
}

void ChannelEffects::applyEcho(std::uint32_t channel)
{
    if (m_flags & EffectEcho) {
        if (m_echoHandle == 0)
            m_echoHandle = m_bass.BASS_ChannelSetFX(channel, BASS_FX_ECHO);
        BASS_FXECHO echo{};
        if (m_echoHandle != 0 && m_bass.BASS_FXGetParameters(m_echoHandle, &echo)) {
            echo.fWetDryMix = 30;
            echo.fFeedback = 30;
            m_bass.BASS_FXSetParameters(m_echoHandle, &echo);
        }
    } else if (m_echoHandle != 0 && m_bass.BASS_ChannelRemoveFX(channel, m_echoHandle)) {
        m_echoHandle = 0;
    }
}

void ChannelEffects::applyReverb(std::uint32_t channel)
{
    if (m_flags & EffectReverb) {
        if (m_reverbHandle == 0)
            m_reverbHandle = m_bass.BASS_ChannelSetFX(channel, BASS_FX_REVERB);
        BASS_FXREVERB reverb{};
        if (m_reverbHandle != 0 && m_bass.BASS_FXGetParameters(m_reverbHandle, &reverb)) {
            // Every field is replaced, so the fetched values go unused and only the fetch's
            // success gates the update.
            reverb = BASS_FXREVERB{0.0f, 0.0f, 1000.0f, 0.1f};
            m_bass.BASS_FXSetParameters(m_reverbHandle, &reverb);
        }
    } else if (m_reverbHandle != 0 && m_bass.BASS_ChannelRemoveFX(channel, m_reverbHandle)) {
        m_reverbHandle = 0;
    }
}

void ChannelEffects::setGains(const std::array<float, EqualizerBandCount>& gains)
{
    // Without DirectX 8 effects the gains are not even stored.
    if (!m_dx8)
        return;
    for (int band = 0; band < EqualizerBandCount; ++band) {
        EqualizerBand& b = m_bands[size_t(band)];
        // Gains are stored before the install check, so a band installed later picks them up; for
        // example, 20 is stored as 15.
        b.gain = clampedEqualizerGain(gains[size_t(band)]);
        const std::uint32_t handle = m_eqHandles[size_t(band)];
        if (!(m_flags & EffectEqualizer) || handle == 0)
            continue;
        BASS_FXPARAMEQ eq{};
        // Only a gain that differs by 0.001 dB or more is sent.
        if (m_bass.BASS_FXGetParameters(handle, &eq) && std::fabs(eq.fGain - b.gain) >= 0.001f) {
            eq = BASS_FXPARAMEQ{b.centre, b.bandwidth, b.gain};
            m_bass.BASS_FXSetParameters(handle, &eq);
        }
    }
}
