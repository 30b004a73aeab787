#pragma once

// PcmPrefetch: the 16-bit blocks of an AudioReader, read on a thread of its own a few blocks
// ahead of the thread that takes them, each also split into one run of 32-bit samples per
// channel (what libFLAC takes). The file's reading and the conversion leave the encoder's
// thread, which then only encodes.
//
// - next() hands the blocks over in order, waiting for the next one when it is not read yet;
//   a block stays valid until the next call of next(). It says the end (frames 0) or a read
//   failure (frames -1; the reader's errorText() may be asked after it) once, after the last
//   block, and is not called again after that.
// - The reader is the reading thread's from the constructor on: nobody else may call it until
//   next() has said the end or the failure, or the object is gone.
// - At most `depth` blocks are read ahead. The reading thread is woken when half of them have
//   been taken, not for each, and sleeps otherwise; the taking thread waits only when the
//   reading falls behind.
// - Destroying the object stops the reading (a stopped encode) and joins the thread.
//
//   flacenc::PcmPrefetch blocks(reader, 2, 4096, 16);
//   while (const flacenc::PcmPrefetch::Block* b = blocks.next(); b->frames > 0) encode(*b);

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace decoders {
class AudioReader;
}

namespace flacenc {

class PcmPrefetch {
public:
    struct Block {
        std::int64_t frames = 0; // > 0: a block; 0: the end; -1: the reading failed
        std::vector<std::int16_t> interleaved;
        std::vector<std::int32_t> planar; // channel c's samples from c x blockFrames on
    };

    PcmPrefetch(decoders::AudioReader& reader, unsigned channels, std::int64_t blockFrames, std::size_t depth);
    ~PcmPrefetch();
    PcmPrefetch(const PcmPrefetch&) = delete;
    PcmPrefetch& operator=(const PcmPrefetch&) = delete;

    const Block* next();

private:
    void run();

    decoders::AudioReader& m_reader;
    const unsigned m_channels;
    const std::int64_t m_blockFrames;
    std::vector<Block> m_ring;

    std::mutex m_lock; // the counters and flags below
    std::condition_variable m_read; // a block was read (or the reading ended)
    std::condition_variable m_taken; // blocks were taken: room to read into, or the stop
    std::size_t m_produced = 0; // blocks read, the end or failure included
    std::size_t m_consumed = 0; // blocks the taker is done with
    bool m_holding = false; // the taker holds block m_consumed (taker's own)
    bool m_readerWaiting = false;
    bool m_takerWaiting = false;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace flacenc
