#pragma once

// SampleRing: a fixed-size queue of float samples between exactly one writing thread and
// exactly one reading thread, without locks, so an audio callback can take from it (or put
// into it) without ever waiting for the other side.
//
//   SampleRing ring(44100 * 2);
//   ring.write(data, n);          // producer: stores what fits, returns how many
//   ring.read(out, m);            // consumer: takes what is there, returns how many
//
// - Capacity is fixed at construction; nothing allocates afterwards.
// - One producer thread and one consumer thread; clear() only while neither runs.

#include <atomic>
#include <cstddef>
#include <vector>

namespace audioeditor {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacity);

    std::size_t capacity() const { return m_buffer.size(); }
    std::size_t readable() const;
    std::size_t writable() const { return capacity() - readable(); }

    std::size_t write(const float* data, std::size_t count);
    std::size_t read(float* out, std::size_t count);
    void clear();

private:
    std::vector<float> m_buffer;
    // Running totals of samples written and read; their difference is what the ring holds.
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};
};

} // namespace audioeditor
