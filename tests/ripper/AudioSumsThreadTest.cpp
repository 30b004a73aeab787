// The sums thread hands every byte fed to the stream's consumer, in order and whole, across
// streams and past its queue's bound, and finish() returns only once they are consumed.
#include "cdaudio/AudioCrc.h"
#include "ripper/AudioSumsThread.h"
#include "ripper/ChunkPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(AudioSumsThread, EveryStreamGetsItsBytesInOrder)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> audio((ripper::AudioSumsThread::MAX_QUEUED_PIECES + 2) * ripper::AudioSumsThread::PIECE_BYTES + 123);
    for (std::uint8_t& b : audio)
        b = std::uint8_t(random());
    ripper::AudioSumsThread sums;
    // A slow consumer makes the reader wait for room; pieces of odd sizes split samples.
    for (const std::size_t piece : {std::size_t(58800), std::size_t(1), std::size_t(4099)}) {
        SCOPED_TRACE(piece);
        std::uint32_t crc = 0;
        std::size_t seen = 0;
        sums.begin([&](const std::uint8_t* data, std::size_t bytes) {
            crc = cdaudio::crc32Update(crc, data, bytes);
            seen += bytes;
        });
        const std::size_t length = piece == 1 ? 100000 : audio.size();
        for (std::size_t at = 0; at < length; at += piece)
            sums.feed(audio.data() + at, std::min(piece, length - at));
        sums.finish();
        EXPECT_EQ(seen, length);
        EXPECT_EQ(crc, cdaudio::crc32Update(0, audio.data(), length));
    }
}

// Chunks that can be kept reach the consumer as the very buffers the reader filled, in order
// with copied bytes between them; every buffer is back in its pool once the stream is
// finished, and also when the object goes with chunks still queued (a stopped rip).
TEST(AudioSumsThread, KeptChunksAreSummedInPlaceAndAllReturned)
{
    constexpr std::size_t chunkBytes = 58800;
    ripper::ChunkPool pool(chunkBytes);
    std::mt19937 random(3);
    std::vector<std::uint8_t> expected;
    std::vector<const std::uint8_t*> given;
    const auto keptChunk = [&] {
        std::shared_ptr<std::uint8_t> buffer = pool.take();
        for (std::size_t i = 0; i < chunkBytes; ++i)
            buffer.get()[i] = std::uint8_t(random());
        expected.insert(expected.end(), buffer.get(), buffer.get() + chunkBytes);
        given.push_back(buffer.get());
        return ripper::AudioChunk{buffer.get(), chunkBytes, buffer};
    };
    {
        ripper::AudioSumsThread sums;
        std::vector<std::uint8_t> seen;
        std::vector<const std::uint8_t*> places;
        sums.begin([&](const std::uint8_t* data, std::size_t bytes) {
            seen.insert(seen.end(), data, data + bytes);
            places.push_back(data);
        });
        const std::size_t chunks = ripper::AudioSumsThread::MAX_QUEUED_BYTES / chunkBytes + 5;
        for (std::size_t n = 0; n < chunks; ++n) {
            sums.feed(keptChunk());
            if (n % 7 == 0) { // a few bytes copied between kept chunks
                const std::uint8_t copied[5] = {1, 2, 3, std::uint8_t(n), 5};
                expected.insert(expected.end(), copied, copied + 5);
                sums.feed(copied, 5);
            }
        }
        sums.finish();
        EXPECT_EQ(seen, expected);
        for (const std::uint8_t* place : given)
            EXPECT_NE(std::find(places.begin(), places.end(), place), places.end());
        EXPECT_EQ(pool.buffersOut(), 0u);
        // Queued and never finished: the destructor lets go of them.
        sums.begin([](const std::uint8_t*, std::size_t) {});
        for (int n = 0; n < 3; ++n)
            sums.feed(keptChunk());
    }
    EXPECT_EQ(pool.buffersOut(), 0u);
}

// A buffer released after its pool has gone is freed, not returned; one released while the pool
// lives is the next one taken.
TEST(ChunkPool, ReusesReleasedBuffersAndOutlivesNothing)
{
    std::shared_ptr<std::uint8_t> late;
    {
        ripper::ChunkPool pool(1024);
        std::shared_ptr<std::uint8_t> first = pool.take();
        const std::uint8_t* place = first.get();
        late = pool.take();
        EXPECT_EQ(pool.buffersOut(), 2u);
        first.reset();
        EXPECT_EQ(pool.take().get(), place);
        EXPECT_EQ(pool.buffersOut(), 1u);
    }
    late.reset(); // under AddressSanitizer a buffer lost or freed twice shows here
}
