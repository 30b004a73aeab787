// The mix one render makes from its playing channels, checked sample for sample against the
// sums worked out here: whatever the previous period left in the mix never reaches the output.

#include "sound/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;

// A stereo source of `frames` frames, every sample `value` (left) and -`value` (right).
class ConstantDecoder : public sound::Decoder {
public:
    ConstantDecoder(std::size_t frames, std::int16_t value) : m_left(frames), m_value(value) {}
    unsigned sampleRate() const override { return kRate; }
    unsigned channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return -1; }
    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t n = std::min(frames, m_left);
        for (std::size_t i = 0; i < n; ++i) {
            out[2 * i] = m_value;
            out[2 * i + 1] = std::int16_t(-m_value);
        }
        m_left -= n;
        return n;
    }
    bool seek(std::int64_t) override { return false; }

private:
    std::size_t m_left;
    std::int16_t m_value;
};

struct Source {
    std::size_t frames;
    std::int16_t value;
    int volume;        // the channel's volume, 0..100
    bool played = true;
};

struct MixCase {
    std::string name;
    std::vector<Source> sources;  // added in this order (so mixed in this order)
};

void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class MixerRender : public ::testing::TestWithParam<MixCase> {};

// The sample a sum of full-scale floats becomes: scaled, limited and rounded to even.
std::int16_t expected(float sum)
{
    const float scaled = std::clamp(sum * 32768.0f, -32768.0f, 32767.0f);
    return std::int16_t(std::lrint(scaled));
}

TEST_P(MixerRender, GivesExactlyTheSumOfWhatPlaysAndSilenceAfterIt)
{
    constexpr std::size_t kPeriod = 1024;
    sound::Mixer mixer(kRate);
    // A loud channel fills the whole first period, so the mix holds sound where the period
    // under test must be silent.
    auto loud = std::make_shared<sound::Channel>(mixer.newHandle(), sound::ChannelKind::Stream,
                                                 std::make_unique<ConstantDecoder>(kPeriod, 30000), 0, kRate);
    mixer.add(loud);
    loud->play(false);
    std::vector<std::int16_t> out(kPeriod * 2);
    mixer.render(out.data(), kPeriod);
    ASSERT_EQ(out[0], 30000);
    mixer.remove(loud->handle());

    std::vector<std::shared_ptr<sound::Channel>> channels;
    for (const Source& s : GetParam().sources) {
        auto channel = std::make_shared<sound::Channel>(mixer.newHandle(), sound::ChannelKind::Stream,
                                                        std::make_unique<ConstantDecoder>(s.frames, s.value), 0,
                                                        kRate);
        int error = 0;
        channel->setAttributes(-1, s.volume, -1, error);
        mixer.add(channel);
        if (s.played)
            channel->play(false);
        channels.push_back(channel);
    }
    mixer.render(out.data(), kPeriod);

    for (std::size_t frame = 0; frame < kPeriod; ++frame) {
        float left = 0.0f, right = 0.0f;
        for (const Source& s : GetParam().sources) {
            if (frame >= s.frames || !s.played)
                continue;
            const float gain = float(s.volume) / 100.0f;
            left += float(s.value) / 32768.0f * gain;
            right += float(-s.value) / 32768.0f * gain;
        }
        ASSERT_EQ(out[2 * frame], expected(left)) << "left of frame " << frame;
        ASSERT_EQ(out[2 * frame + 1], expected(right)) << "right of frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mixer, MixerRender,
    ::testing::Values(MixCase{"NothingPlays", {}},
                      MixCase{"OneChannelEndsInsideThePeriod", {{300, 1000, 100}}},
                      MixCase{"OneChannelFillsThePeriod", {{5000, -1234, 100}}},
                      MixCase{"AStoppedChannelComesFirst", {{900, 7000, 100, false}, {600, 2000, 50}}},
                      MixCase{"AChannelWithNothingLeftComesFirst", {{0, 7000, 100}, {600, 2000, 50}}},
                      MixCase{"TheFirstEndsEarlyAndTheSecondPlaysOn", {{200, 3000, 100}, {5000, 500, 100}}},
                      MixCase{"ThreeChannelsClipWhenTheySumPastFullScale",
                              {{5000, 20000, 100}, {700, 15000, 100}, {5000, -100, 37}}}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return info.param.name; });

} // namespace
