/*
 * Passes floats from one writer to one reader through a fixed buffer indexed by two running
 * counters. Each side copies in at most two pieces around the wrap, then publishes its counter
 * with release so the other side sees the samples.
 */
#include "audioeditor/transport/SampleRing.h"

#include <algorithm>

namespace audioeditor {

// A capacity of at least 1 keeps the modulo from dividing by zero.
SampleRing::SampleRing(std::size_t capacity) : m_buffer(std::max<std::size_t>(capacity, 1)) {}

std::size_t SampleRing::readable() const
{
    return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}

std::size_t SampleRing::write(const float* data, std::size_t count)
{
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    const std::size_t space = capacity() - (written - m_read.load(std::memory_order_acquire));
    const std::size_t n = std::min(count, space);
    const std::size_t at = written % capacity();
    // The copy splits at the buffer's end. With capacity 8, 14 written and 10 read, space is 4 and
    // writing starts at 6: two samples go to 6–7, two to 0–1.
    const std::size_t first = std::min(n, capacity() - at);
    std::copy_n(data, first, m_buffer.data() + at);
    std::copy_n(data + first, n - first, m_buffer.data());
    m_written.store(written + n, std::memory_order_release);
    return n;
}

std::size_t SampleRing::read(float* out, std::size_t count)
{
    const std::size_t done = m_read.load(std::memory_order_relaxed);
    const std::size_t held = m_written.load(std::memory_order_acquire) - done;
    const std::size_t n = std::min(count, held);
    const std::size_t at = done % capacity();
    const std::size_t first = std::min(n, capacity() - at);
    std::copy_n(m_buffer.data() + at, first, out);
    std::copy_n(m_buffer.data(), n - first, out + first);
    m_read.store(done + n, std::memory_order_release);
    return n;
}

void SampleRing::clear()
{
    m_read.store(m_written.load());
}

} // namespace audioeditor
