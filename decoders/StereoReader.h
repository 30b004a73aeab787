#pragma once

// StereoReader: a reader of more than two channels heard as stereo, folded by StereoDownmix,
// for every user that needs two channels (CD audio above all). toStereo() wraps a reader only
// when it has more than two channels and hands mono and stereo back untouched.
//
// - Level: the fold is scaled down only when it would clip. The whole file is read once for
//   its folded peak before the first read or seek (not at open, so measuring a file stays
//   cheap); when the peak passes full scale of a 16-bit sample every sample is scaled so the
//   peak lands on it, otherwise the fold plays at its own level.
// - Same length, rate, tags and kind as the wrapped reader; storedFormat() is the wrapped one
//   but never claims 16-bit samples that pass through unchanged.
// - A failure of the wrapped reader (also during the peak scan) is a failure of this one, with
//   its text. Contract otherwise as AudioReader.
//
//   auto in = decoders::toStereo(decoders::openAudioReader(path, why));

#include "decoders/AudioReader.h"
#include "decoders/StereoDownmix.h"

#include <memory>
#include <vector>

namespace decoders {

class StereoReader final : public AudioReader {
public:
    explicit StereoReader(std::unique_ptr<AudioReader> inner);

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

    // The factor applied to the fold (1 unless it would clip); measures the file when not yet done.
    float gain();

private:
    bool measure();
    std::int64_t fail();

    std::unique_ptr<AudioReader> m_inner;
    StereoDownmix m_downmix;
    bool m_measured = false;
    bool m_failed = false;
    float m_gain = 1.0f;
    std::vector<float> m_wide;
    std::vector<float> m_folded;
};

// `reader` as stereo when it has more than two channels; otherwise `reader` itself. Null stays null.
std::unique_ptr<AudioReader> toStereo(std::unique_ptr<AudioReader> reader);

} // namespace decoders
