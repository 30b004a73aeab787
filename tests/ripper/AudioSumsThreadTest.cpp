// The sums thread hands every byte fed to the stream's consumer, in order and whole, across
// streams and past its queue's bound, and finish() returns only once they are consumed.
#include "cdaudio/AudioCrc.h"
#include "ripper/AudioSumsThread.h"

#include <gtest/gtest.h>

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
