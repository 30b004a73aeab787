// The blocks read ahead for the FLAC encoder come in order, split into channels exactly, end
// with the reader's end or its failure, and a taker that stops early (ring full, reader asleep)
// ends without a hang.
#include "decoders/AudioReader.h"
#include "flacenc/PcmPrefetch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Stereo frames i = (i, -i) clipped to 16 bits, `frames` of them, then the end or a failure.
class CountingReader final : public decoders::AudioReader {
public:
    CountingReader(std::int64_t frames, bool failAtEnd)
        : AudioReader(decoders::ReaderKind::Pcm)
        , m_frames(frames)
        , m_failAtEnd(failAtEnd)
    {
        m_channels = 2;
        m_rate = 44100;
        m_length = frames;
    }
    std::int64_t read(std::int16_t* out, std::int64_t frames) override
    {
        ++calls;
        if (m_at == m_frames) {
            if (m_failAtEnd)
                m_error = "the disk went away";
            return m_failAtEnd ? -1 : 0;
        }
        const std::int64_t n = std::min(frames, m_frames - m_at);
        for (std::int64_t i = 0; i < n; ++i, ++m_at) {
            out[2 * i] = std::int16_t(m_at);
            out[2 * i + 1] = std::int16_t(-m_at);
        }
        return n;
    }
    std::int64_t read(float*, std::int64_t) override { return -1; }
    bool seek(std::int64_t) override { return false; }
    int calls = 0;

private:
    const std::int64_t m_frames;
    const bool m_failAtEnd;
    std::int64_t m_at = 0;
};

} // namespace

TEST(PcmPrefetch, BlocksInOrderThenTheEndOrTheFailure)
{
    constexpr std::int64_t blockFrames = 7;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "ending");
        const std::int64_t total = 40000 + 3; // the last block short; the ring wraps many times
        CountingReader reader(total, fails);
        flacenc::PcmPrefetch prefetch(reader, 2, blockFrames, 4);
        std::int64_t at = 0;
        const flacenc::PcmPrefetch::Block* block = nullptr;
        bool exact = true;
        while ((block = prefetch.next())->frames > 0) {
            for (std::int64_t i = 0; i < block->frames; ++i, ++at) {
                exact = exact && block->interleaved[std::size_t(2 * i)] == std::int16_t(at)
                    && block->planar[std::size_t(i)] == std::int16_t(at)
                    && block->planar[std::size_t(blockFrames + i)] == std::int16_t(-at);
            }
        }
        EXPECT_TRUE(exact);
        EXPECT_EQ(at, total);
        EXPECT_EQ(block->frames, fails ? -1 : 0);
        if (fails) {
            EXPECT_EQ(reader.errorText(), "the disk went away");
        }
    }
}

TEST(PcmPrefetch, AStoppedTakerEndsTheReading)
{
    CountingReader reader(std::int64_t(1) << 40, false); // never ends by itself
    {
        flacenc::PcmPrefetch prefetch(reader, 2, 16, 4);
        EXPECT_EQ(prefetch.next()->frames, 16);
    } // the ring is full or filling: the destructor must still end the thread
    EXPECT_GE(reader.calls, 1);
}
