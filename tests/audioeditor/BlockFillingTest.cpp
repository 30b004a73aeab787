// Filling a document: the builder's split of interleaved frames into channels and the block
// summaries, checked against plain arithmetic on edge values and uneven feeds.
#include "DocumentFixture.h"

#include "audioeditor/document/SampleBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace audioeditor;
using namespace editortest;

namespace {

// What a summary of these int16 samples must hold, from whole-number sums.
Summary expectedSummary(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count)
{
    // The range is [from, from + count) and count must be at least 1, since both iterators are
    // dereferenced below.
    const auto [lo, hi] = std::minmax_element(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from + count));
    // Squares are summed in 64 bits: a 256-sample group of -32768 gives 256 × 2^30 = 2^38, far
    // past int32.
    std::int64_t squares = 0;
    for (std::size_t i = from; i < from + count; ++i)
        squares += std::int64_t(s[i]) * s[i];
    // This works out to sqrt(sum of squares / count) / 32768; a group of 32767 values gives
    // 32767/32768 ≈ 0.99997.
    const double scale = 1.0 / 32768.0;
    // Min and max are plain float divisions, so -32768 maps to exactly -1.0; the test compares
    // them with EXPECT_EQ, so the block's values must match bit for bit.
    return {float(*lo) / 32768.0f, float(*hi) / 32768.0f,
            float(std::sqrt(double(squares) * scale * scale / double(count)))};
}

std::vector<std::int16_t> samplesOf(const char* kind, int frames)
{
    std::vector<std::int16_t> s(std::size_t(frames), 0);
    // A fixed seed makes the noise the same on every run, so a failure can be replayed.
    std::mt19937 random(5);
    const std::string k = kind;
    for (int i = 0; i < frames; ++i) {
        // Any kind not named here, such as "noise", falls to the random branch at the end.
        if (k == "lowest")
            s[std::size_t(i)] = -32768; // squares that overflow a signed 32-bit pair sum
        else if (k == "highest")
            s[std::size_t(i)] = 32767;
        else if (k == "extremes")
            s[std::size_t(i)] = i % 3 == 0 ? -32768 : 32767;
        else if (k == "ramp")
            s[std::size_t(i)] = std::int16_t(i % 65536 - 32768);
        else
            s[std::size_t(i)] = std::int16_t(int(random() % 65536) - 32768);
    }
    return s;
}

} // namespace

TEST(BlockFilling, Int16SummariesAreExactForEveryLengthAndExtremeValues)
{
    StoreFolder folder;
    for (const char* kind : {"lowest", "highest", "extremes", "ramp", "noise"}) {
        // The lengths give full and partial last groups: 255, 256 and 257 sit around the 256-frame
        // group size, and kMaxFrames is the largest block.
        for (const int frames : {1, 7, 8, 9, 255, 256, 257, 1000, SampleBlock::kMaxFrames}) {
            SCOPED_TRACE(std::string(kind) + ", " + std::to_string(frames) + " frames");
            const std::vector<std::int16_t> s = samplesOf(kind, frames);
            // Both ways of making a block are checked against the same expected summaries and
            // samples.
            for (const BlockPtr& block : {SampleBlock::fromInt16(folder.store, s.data(), frames),
                                          SampleBlock::storedInt16(folder.store, s.data(), frames)}) {
                const auto& groups = block->summaries();
                // There is one summary per 256 frames, rounded up: 257 frames give 2 groups, the
                // second holding 1 frame.
                ASSERT_EQ(groups.size(), std::size_t((frames + 255) / 256));
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    // The last group holds what is left: for 1000 frames, group 3 starts at 768
                    // and holds 232.
                    const std::size_t from = g * 256, count = std::min<std::size_t>(256, std::size_t(frames) - from);
                    const Summary want = expectedSummary(s, from, count);
                    EXPECT_EQ(groups[g].min, want.min) << "group " << g;
                    EXPECT_EQ(groups[g].max, want.max) << "group " << g;
                    // RMS may differ by a few float ULPs from rounding; min and max above must
                    // match exactly.
                    EXPECT_FLOAT_EQ(groups[g].rms, want.rms) << "group " << g;
                }
                const Summary whole = expectedSummary(s, 0, std::size_t(frames));
                EXPECT_EQ(block->summary().min, whole.min);
                EXPECT_EQ(block->summary().max, whole.max);
                EXPECT_FLOAT_EQ(block->summary().rms, whole.rms);
                // Reading the whole block back must return the int16 samples unchanged.
                std::vector<std::int16_t> back(static_cast<std::size_t>(frames));
                block->readInt16(0, frames, back.data());
                EXPECT_EQ(back, s);
            }
        }
    }
}

TEST(BlockFilling, UnevenPiecesOfAnyChannelCountLandInTheirChannels)
{
    for (const int channels : {1, 2, 3, 6}) {
        for (const SampleFormat format : {SampleFormat::Int16, SampleFormat::Float32}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + (format == SampleFormat::Int16 ? "int16" : "float"));
            StoreFolder folder;
            const std::int64_t frames = 2 * SampleBlock::kMaxFrames + 40001; // a last block too long to balance
            const Channels model = pattern(channels, frames, 3);
            const std::vector<std::int16_t> interleaved = interleavedInt16(model);
            DocumentBuilder builder(folder.store, 44100, channels, format);
            std::int64_t done = 0;
            // Piece sizes run 1, 8, 43, 218, and so on (times five plus three), so block
            // boundaries fall inside pieces at uneven points; the last piece is cut to what
            // remains.
            for (std::int64_t piece = 1; done < frames; piece = piece * 5 + 3) {
                const std::int64_t n = std::min(piece, frames - done);
                // The interleaved pointer advances by done × channels, since one frame holds one
                // sample per channel.
                builder.appendInt16(interleaved.data() + done * channels, n);
                done += n;
            }
            const DocumentState state = builder.finish();
            // Filled blocks go to the scratch file, not through the sample cache.
            EXPECT_EQ(folder.store->stats().cachedBytes, 0);
            // The frame count needs three blocks per channel, so 6 channels leave 18 blocks in the
            // store.
            EXPECT_EQ(folder.store->stats().blocks, 3 * channels);
            for (const Sequence& channel : state.channels)
                for (const BlockPtr& b : channel.blocks())
                    EXPECT_EQ(b->format(), format);
            // Each channel read back must equal the model exactly, whichever format the blocks
            // were stored in.
            EXPECT_EQ(readAll(state), model);
        }
    }
}
