#pragma once

// BlockStore: the scratch space of one document. Every sample block of the document lives in
// one scratch file, in slots of 128 KiB units (an int16 block of up to 65,536 frames takes one
// unit, a float block of more than 32,768 frames two), and the most recently used blocks are
// also kept in memory, in an LRU cache bounded by the control's FileBufferSize.
//
//   auto store = BlockStore::create(QString(), 20000);   // settings folder's Temp, 20,000 KiB
//   auto block = SampleBlock::fromInt16(store, samples, frames);
//   ... block.reset();                                    // its slot is free again at once
//
// - A block is written to its slot when it is made (write-through), so nothing in the cache
//   is the only copy and eviction never writes; a block that loses its last reference returns
//   its slot at once (the unit is reused, its disk space punched out, a free tail truncated).
//   Blocks filled from a file go to their slots only (SampleBlock::stored*): a long file
//   would otherwise push everything else out of the cache on its way through.
// - The scratch file ("orvane-edit-<pid>-<n>.blocks", mode 0600, locked while the store lives)
//   and its journal are removed when the store is destroyed, which happens when the document and the last block, clip or snapshot made from
//   it are gone: blocks hold the store.
// - Failure: create() throws BlockStoreError when the folder or file cannot be made; a block
//   that cannot be written (full disk) or read back throws BlockStoreError and leaves the store
//   as it was (the slot is returned), so an edit that fails commits nothing.
//
// Design note (threads): blocks are read on the owner thread (edits, drawing), on job workers
// (effects on a snapshot) and by the playback feed, and are released on whichever thread drops
// the last reference. One mutex guards the slot table and the cache; file reads and writes use
// pread/pwrite outside it (a slot belongs to exactly one live block, so they never overlap).
// There is no other lock here, so there is no lock order; no notices are posted.

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace audioeditor {

class BlockStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BlockStore : public std::enable_shared_from_this<BlockStore> {
public:
    static constexpr std::int64_t kUnitBytes = 128 * 1024;
    static constexpr std::int64_t kDefaultCacheKiB = 20000; // FileBufferSize's default

    // The scratch file goes into `folder`, or the settings folder's "Temp" when it is empty
    // (made when missing). `cacheKiB` is FileBufferSize: the cache's bound in KiB.
    static std::shared_ptr<BlockStore> create(const QString& folder, std::int64_t cacheKiB);
    // The folder create() uses for `folder`.
    static QString scratchFolder(const QString& folder);
    ~BlockStore();

    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    QString scratchPath() const { return m_path; }
    // The crash journal beside the scratch file (DocumentJournal writes it; the store removes
    // it with the scratch file).
    QString journalPath() const { return journalPathFor(m_path); }
    static QString journalPathFor(const QString& scratchPath);
    // True while a living store holds the scratch file (each store keeps an exclusive lock on
    // it): a file nobody holds is left over from a program that ended without closing.
    static bool isInUse(const QString& scratchPath);

    // Any thread. The cache keeps at least one block whatever the bound.
    void setCacheKiB(std::int64_t kib);
    std::int64_t cacheKiB() const;

    struct Stats {
        std::int64_t blocks = 0;        // live blocks
        std::int64_t slotBytes = 0;     // bytes of the slots they hold
        std::int64_t fileBytes = 0;     // disk space the scratch file takes
        std::int64_t cachedBytes = 0;   // sample bytes in memory
        std::int64_t bytesWritten = 0;  // written since the store was made
        std::int64_t reads = 0;         // blocks read back from the file (cache misses)
    };
    Stats stats() const;

private:
    friend class SampleBlock;
    struct Slot {
        std::uint32_t unit = 0;
        std::uint32_t units = 0;
    };
    using Bytes = std::shared_ptr<const std::vector<char>>;

    BlockStore(QString path, int fd, std::int64_t cacheKiB);

    std::uint64_t newBlockId();
    Slot write(std::uint64_t id, Bytes bytes);          // throws BlockStoreError; cached
    Slot writeUncached(const char* data, std::size_t size); // throws BlockStoreError
    Bytes read(std::uint64_t id, Slot slot, std::size_t size); // throws BlockStoreError
    void release(std::uint64_t id, Slot slot) noexcept;

    // Under m_lock:
    Slot allocate(std::uint32_t units);
    void freeUnits(Slot slot);
    void remember(std::uint64_t id, Bytes bytes);
    void forget(std::uint64_t id);
    void trimCache();

    const QString m_path;
    const int m_fd;

    mutable std::mutex m_lock; // everything below
    std::uint64_t m_nextId = 1;
    std::set<std::uint32_t> m_freeUnits;
    std::uint32_t m_endUnit = 0; // units the file spans
    std::int64_t m_cacheLimit;
    struct Cached {
        std::uint64_t id;
        Bytes bytes;
    };
    std::list<Cached> m_lru; // most recent first
    std::unordered_map<std::uint64_t, std::list<Cached>::iterator> m_cached;
    Stats m_stats;
};

} // namespace audioeditor
