#pragma once

// ChunkPool: buffers of one size for audio read from a disc, shared without copying between the
// thread that reads (which fills one and checksums it) and the writer thread (a ChunkThread,
// which keeps it until it has written it to the file). A buffer goes back to the pool when the last holder lets go of it,
// whichever thread that is, and the next take() reuses it: a rip recycles the few buffers it has
// out at once instead of allocating one per chunk.
//
// - take() never waits: what bounds the buffers out is whoever keeps them (the writer thread's
//   queue is bounded). A buffer may outlive its pool; it is then freed instead of returned.
// - Any thread may take and release; the free list has a lock of its own.
//
//   ripper::ChunkPool pool(bytes);
//   std::shared_ptr<std::uint8_t> chunk = pool.take();   // filled, then shared
//   // ... when the last copy of `chunk` goes, the buffer is free again

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ripper {

class ChunkPool {
public:
    explicit ChunkPool(std::size_t bufferBytes);
    ~ChunkPool();
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // A buffer of bufferBytes (contents left over from its last use).
    std::shared_ptr<std::uint8_t> take();
    std::size_t bufferBytes() const;
    // Buffers taken and not yet released (for checks that nothing is held on to).
    std::size_t buffersOut() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace ripper
