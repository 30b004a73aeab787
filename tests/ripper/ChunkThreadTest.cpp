// The chunk thread hands every byte fed to the stream's consumer, in order and whole, across
// streams and past its queue's bound, and finish() returns only once they are consumed; a
// consumer that refuses a chunk fails its stream alone.
#include "cdaudio/AudioCrc.h"
#include "ripper/ChunkPool.h"
#include "ripper/ChunkThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(ChunkThread, EveryStreamGetsItsBytesInOrder)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> audio(ripper::ChunkThread::MAX_QUEUED_BYTES + 2 * ripper::ChunkThread::PIECE_BYTES + 123);
    for (std::uint8_t& b : audio)
        b = std::uint8_t(random());
    ripper::ChunkThread thread;
    // A slow consumer makes the reader wait for room; pieces of odd sizes split samples.
    for (const std::size_t piece : {std::size_t(58800), std::size_t(1), std::size_t(4099)}) {
        SCOPED_TRACE(piece);
        std::uint32_t crc = 0;
        std::size_t seen = 0;
        thread.begin([&](const std::uint8_t* data, std::size_t bytes) {
            crc = cdaudio::crc32Update(crc, data, bytes);
            seen += bytes;
            return true;
        });
        const std::size_t length = piece == 1 ? 100000 : audio.size();
        for (std::size_t at = 0; at < length; at += piece)
            EXPECT_TRUE(thread.feed(audio.data() + at, std::min(piece, length - at)));
        EXPECT_TRUE(thread.finish());
        EXPECT_EQ(seen, length);
        EXPECT_EQ(crc, cdaudio::crc32Update(0, audio.data(), length));
    }
}

// Chunks that can be kept reach the consumer as the very buffers the reader filled, in order
// with copied bytes between them, past a queue smaller than a few of them; every buffer is
// back in its pool once the stream is finished, and also when the object goes with chunks
// still queued (a stopped rip).
TEST(ChunkThread, KeptChunksAreConsumedInPlaceAndAllReturned)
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
        ripper::ChunkThread thread(3 * chunkBytes);
        std::vector<std::uint8_t> seen;
        std::vector<const std::uint8_t*> places;
        thread.begin([&](const std::uint8_t* data, std::size_t bytes) {
            seen.insert(seen.end(), data, data + bytes);
            places.push_back(data);
            return true;
        });
        for (std::size_t n = 0; n < 40; ++n) {
            thread.feed(keptChunk());
            if (n % 7 == 0) { // a few bytes copied between kept chunks
                const std::uint8_t copied[5] = {1, 2, 3, std::uint8_t(n), 5};
                expected.insert(expected.end(), copied, copied + 5);
                thread.feed(copied, 5);
            }
        }
        EXPECT_TRUE(thread.finish());
        EXPECT_EQ(seen, expected);
        for (const std::uint8_t* place : given)
            EXPECT_NE(std::find(places.begin(), places.end(), place), places.end());
        EXPECT_EQ(pool.buffersOut(), 0u);
        // Queued and never finished: the destructor lets go of them.
        thread.begin([](const std::uint8_t*, std::size_t) { return true; });
        for (int n = 0; n < 3; ++n)
            thread.feed(keptChunk());
    }
    EXPECT_EQ(pool.buffersOut(), 0u);
}

// A consumer that refuses a chunk (a write failed) gets nothing more of its stream: feed() and
// finish() say so, the rest is let go of unconsumed, and the next stream starts clean.
TEST(ChunkThread, ARefusedChunkFailsItsStreamAlone)
{
    constexpr std::size_t chunkBytes = 4096;
    ripper::ChunkPool pool(chunkBytes);
    ripper::ChunkThread thread(8 * chunkBytes);
    std::size_t consumed = 0;
    thread.begin([&](const std::uint8_t*, std::size_t) { return ++consumed < 5; });
    bool refused = false;
    for (int n = 0; n < 100 && !refused; ++n) {
        std::shared_ptr<std::uint8_t> buffer = pool.take();
        refused = !thread.feed({buffer.get(), chunkBytes, buffer});
    }
    EXPECT_FALSE(thread.finish());
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(pool.buffersOut(), 0u);

    std::size_t next = 0;
    thread.begin([&](const std::uint8_t*, std::size_t bytes) {
        next += bytes;
        return true;
    });
    const std::uint8_t bytes[3] = {};
    EXPECT_TRUE(thread.feed(bytes, 3));
    EXPECT_TRUE(thread.finish());
    EXPECT_EQ(next, 3u);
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
