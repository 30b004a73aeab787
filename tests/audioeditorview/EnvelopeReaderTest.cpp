// The envelope per column against a brute-force minimum and maximum over the samples: exact
// when a column holds fewer than 256 frames; over whole 256-frame groups (never more) when it
// reads summaries, whatever the blocks' sizes after edits.
#include "DocumentFixture.h"

#include "audioeditor/view/EnvelopeReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace audioeditor;

namespace {

struct Zoom {
    double framesPerColumn;
    std::int64_t first;
};

class EnvelopeReaderTest : public ::testing::TestWithParam<Zoom> {};

// The frames of the 256-frame groups that [a, b) touches, in its blocks.
std::pair<std::int64_t, std::int64_t> groupsAround(const Sequence& channel, std::int64_t a, std::int64_t b)
{
    auto groupStart = [&](std::int64_t f) {
        const std::int64_t s = channel.blockStart(channel.blockAt(f));
        return s + (f - s) / SampleBlock::kSummaryFrames * SampleBlock::kSummaryFrames;
    };
    auto groupEnd = [&](std::int64_t f) {
        const std::size_t i = channel.blockAt(f);
        const std::int64_t s = channel.blockStart(i);
        return std::min(s + channel.blocks()[i]->frames(), groupStart(f) + SampleBlock::kSummaryFrames);
    };
    return {groupStart(a), groupEnd(b - 1)};
}

} // namespace

TEST_P(EnvelopeReaderTest, MatchesTheSamplesAtEveryZoom)
{
    editortest::StoreFolder folder;
    DocumentState state = folder.int16Document(editortest::pattern(1, 1'500'000, 7));
    // Edits leave blocks of uneven sizes and seams inside summary groups.
    Sequence& channel = state.channels[0];
    channel.erase(100'003, 12'345);
    channel.insert(700'001, channel.copy(5, 99'999));
    const std::vector<float> samples = editortest::readChannel(channel);
    const std::int64_t length = channel.length();

    const Zoom zoom = GetParam();
    const int columns = 500;
    const auto envelope = EnvelopeReader::read(channel, zoom.first, zoom.framesPerColumn, columns);
    ASSERT_EQ(envelope.size(), std::size_t(columns));
    for (int c = 0; c < columns; ++c) {
        const std::int64_t a = EnvelopeReader::columnStart(zoom.first, zoom.framesPerColumn, c, length);
        const std::int64_t b = EnvelopeReader::columnStart(zoom.first, zoom.framesPerColumn, c + 1, length);
        SCOPED_TRACE(testing::Message() << "column " << c << " frames " << a << "-" << b);
        if (a >= b) {
            EXPECT_TRUE(envelope[std::size_t(c)].empty);
            continue;
        }
        auto [lo, hi] = zoom.framesPerColumn >= SampleBlock::kSummaryFrames ? groupsAround(channel, a, b)
                                                                             : std::pair{a, b};
        const auto [mn, mx] = std::minmax_element(samples.begin() + lo, samples.begin() + hi);
        ASSERT_FALSE(envelope[std::size_t(c)].empty);
        EXPECT_EQ(envelope[std::size_t(c)].min, *mn);
        EXPECT_EQ(envelope[std::size_t(c)].max, *mx);
        EXPECT_FALSE(envelope[std::size_t(c)].clipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, EnvelopeReaderTest,
                         ::testing::Values(Zoom{1.0, 0}, Zoom{3.7, 65'530}, Zoom{255.9, 99'000}, Zoom{256, 0},
                                           Zoom{300.7, 1'000}, Zoom{4'096, 12'345}, Zoom{70'000, 0},
                                           Zoom{2'999.9, 0} /* runs past the end */));

TEST(EnvelopeReader, MarksFloatSamplesBeyondFullScale)
{
    editortest::StoreFolder folder;
    editortest::Channels model{std::vector<float>(200'000, 0.1f)};
    model[0][150'000] = 1.5f;
    model[0][20] = -1.25f;
    const DocumentState state = folder.floatDocument(model);
    for (double fpc : {2.0, 400.0, 1'000.0}) {
        SCOPED_TRACE(fpc);
        const auto envelope = EnvelopeReader::read(state.channels[0], 0, fpc, int(200'000 / fpc));
        // The spikes' own columns; at most the next one over where a summary group spans both.
        const std::size_t spikes[] = {std::size_t(20 / fpc), std::size_t(150'000 / fpc)};
        for (std::size_t c = 0; c < envelope.size(); ++c) {
            const bool own = c == spikes[0] || c == spikes[1];
            const bool near = std::any_of(std::begin(spikes), std::end(spikes),
                                          [&](std::size_t s) { return c + 1 >= s && c <= s + 1; });
            if (own) {
                EXPECT_TRUE(envelope[c].clipped) << c;
            } else if (!near || fpc < 256) {
                EXPECT_FALSE(envelope[c].clipped) << c;
            }
        }
    }
}
