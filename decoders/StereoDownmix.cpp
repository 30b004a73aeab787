/*
 * For each channel count, builds a left gain and a right gain for every channel from a fixed
 * speaker order. apply() and peak() both form each output sample as the sum of the inputs times
 * those gains. apply() writes the sums scaled, and peak() keeps only the largest magnitude.
 */
#include "decoders/StereoDownmix.h"

#include <algorithm>
#include <cmath>

namespace decoders {

namespace {

enum Speaker { FL, FR, FC, LFE, BL, BR, BC, SL, SR };

constexpr float kMinus3dB = 0.70710678118654752f;

// The speaker each channel feeds, for each count above two.
const Speaker* layoutOf(unsigned channels)
{
    static constexpr Speaker three[] = {FL, FR, FC};
    static constexpr Speaker four[] = {FL, FR, BL, BR};
    static constexpr Speaker five[] = {FL, FR, FC, BL, BR};
    static constexpr Speaker six[] = {FL, FR, FC, LFE, BL, BR};
    static constexpr Speaker seven[] = {FL, FR, FC, LFE, BC, SL, SR};
    static constexpr Speaker eight[] = {FL, FR, FC, LFE, BL, BR, SL, SR};
    switch (channels) {
    case 3: return three;
    case 4: return four;
    case 5: return five;
    case 6: return six;
    case 7: return seven;
    case 8: return eight;
    default: return nullptr;
    }
}

} // namespace

// Zero channels are treated as one, so the gain vectors are never empty.
StereoDownmix::StereoDownmix(unsigned channels)
    : m_channels(std::max(channels, 1u)), m_left(m_channels, 0.0f), m_right(m_channels, 0.0f)
{
    const Speaker* layout = layoutOf(m_channels);
    if (!layout) {
        // There is no layout for 1, 2 or more than 8 channels. Channel 0 feeds left and channel
        // min(channels, 2) - 1 feeds right, so mono reaches both sides and wider counts keep only
        // their first two.
        m_left[0] = 1.0f;
        m_right[std::min(m_channels, 2u) - 1] = 1.0f;
        return;
    }
    for (unsigned c = 0; c < m_channels; ++c) {
        switch (layout[c]) {
        case FL: m_left[c] = 1.0f; break;
        case FR: m_right[c] = 1.0f; break;
        // Example, six channels: left = FL + 0.707 × FC + 0.707 × BL, so three full-scale inputs
        // sum to about 2.41.
        case FC: m_left[c] = m_right[c] = kMinus3dB; break;
        case BL:
        case SL: m_left[c] = kMinus3dB; break;
        case BR:
        case SR: m_right[c] = kMinus3dB; break;
        case BC: m_left[c] = m_right[c] = 0.5f; break;
        case LFE: break;
        }
    }
}

void StereoDownmix::apply(const float* interleaved, std::int64_t frames, float* stereo, float gain) const
{
    for (std::int64_t i = 0; i < frames; ++i) {
        const float* in = interleaved + i * m_channels;
        float left = 0.0f, right = 0.0f;
        for (unsigned c = 0; c < m_channels; ++c) {
            left += in[c] * m_left[c];
            right += in[c] * m_right[c];
        }
        stereo[2 * i] = left * gain;
        stereo[2 * i + 1] = right * gain;
    }
}

float StereoDownmix::peak(const float* interleaved, std::int64_t frames) const
{
    float peak = 0.0f;
    for (std::int64_t i = 0; i < frames; ++i) {
        const float* in = interleaved + i * m_channels;
        float left = 0.0f, right = 0.0f;
        for (unsigned c = 0; c < m_channels; ++c) {
            left += in[c] * m_left[c];
            right += in[c] * m_right[c];
        }
        // Uses the same sums as apply() with a gain of 1, so this is the peak before any scaling.
        peak = std::max({peak, std::fabs(left), std::fabs(right)});
    }
    return peak;
}

} // namespace decoders
