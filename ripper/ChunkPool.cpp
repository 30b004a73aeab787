#include "ripper/ChunkPool.h"

#include <mutex>
#include <vector>

namespace ripper {

// The pool's state, held by the pool and by every buffer out, so a buffer released after the
// pool has gone still finds it.
struct ChunkPool::Shared {
    explicit Shared(std::size_t bytes)
        : bufferBytes(bytes)
    {
    }
    const std::size_t bufferBytes;
    std::mutex lock; // free, out, closed
    std::vector<std::unique_ptr<std::uint8_t[]>> free;
    std::size_t out = 0;
    bool closed = false; // the pool is gone: buffers coming back are freed
};

ChunkPool::ChunkPool(std::size_t bufferBytes)
    : m_shared(std::make_shared<Shared>(bufferBytes))
{
}

ChunkPool::~ChunkPool()
{
    std::lock_guard guard(m_shared->lock);
    m_shared->closed = true;
    m_shared->free.clear();
}

std::shared_ptr<std::uint8_t> ChunkPool::take()
{
    std::unique_ptr<std::uint8_t[]> buffer;
    {
        std::lock_guard guard(m_shared->lock);
        ++m_shared->out;
        if (!m_shared->free.empty()) {
            buffer = std::move(m_shared->free.back());
            m_shared->free.pop_back();
        }
    }
    if (!buffer)
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(m_shared->bufferBytes);
    std::uint8_t* raw = buffer.release();
    // The most recently released buffer is taken first: it is the one still in the cache.
    return std::shared_ptr<std::uint8_t>(raw, [shared = m_shared](std::uint8_t* released) {
        std::unique_ptr<std::uint8_t[]> back(released);
        std::lock_guard guard(shared->lock);
        --shared->out;
        if (!shared->closed)
            shared->free.push_back(std::move(back));
    });
}

std::size_t ChunkPool::bufferBytes() const
{
    return m_shared->bufferBytes;
}

std::size_t ChunkPool::buffersOut() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->out;
}

} // namespace ripper
