#pragma once

// StereoDownmix: interleaved frames of 3 to 8 channels folded to stereo with the ITU-R BS.775
// coefficients: the fronts at full level, the centre and the surrounds at -3 dB (1/sqrt 2) into
// their side, the low-frequency channel left out. The channel order is the usual one for each
// count (that of WAV files without a channel mask and of most multichannel encoders):
//   3 FL FR FC | 4 FL FR BL BR | 5 FL FR FC BL BR | 6 FL FR FC LFE BL BR
//   7 FL FR FC LFE BC SL SR (BC -6 dB to each side) | 8 FL FR FC LFE BL BR SL SR
// Mono and stereo pass unchanged (left = first, right = second or the same); more than eight
// channels have no usual order, so only the first two are heard.
//
// The result is not scaled: a loud mix can pass full scale. StereoReader.h measures it first
// and scales only then; a live mixer clips at its output as it does for any sum.
// Pure, any thread.
//
//   decoders::StereoDownmix fold(6);
//   fold.apply(sixChannelFrames, frames, stereoOut);

#include <vector>
#include <cstdint>

namespace decoders {

class StereoDownmix {
public:
    explicit StereoDownmix(unsigned channels);

    unsigned channels() const { return m_channels; }
    float leftGain(unsigned channel) const { return m_left[channel]; }
    float rightGain(unsigned channel) const { return m_right[channel]; }

    // Writes 2 × frames floats to `stereo`, each multiplied by `gain`. In and out must not overlap.
    void apply(const float* interleaved, std::int64_t frames, float* stereo, float gain = 1.0f) const;
    // The largest magnitude a sample of the folded stereo would have.
    float peak(const float* interleaved, std::int64_t frames) const;

private:
    unsigned m_channels;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

} // namespace decoders
