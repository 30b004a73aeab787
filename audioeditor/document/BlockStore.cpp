/*
 * Keeps every sample block of one document in a single scratch file cut into 128 KiB units, plus
 * an in-memory LRU cache of recently used blocks. A block's data goes to disk with pwrite before
 * it can enter the cache, and read() tries the cache before using pread. The slot table, the cache
 * and the stats share one mutex, but file I/O runs outside it. release() gives a block's units
 * back, which can shrink the file or punch a hole in it. The destructor deletes the scratch file
 * and its journal.
 */
#include "audioeditor/document/BlockStore.h"

#include "common/ProgramPaths.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audioeditor {

namespace {

// Shared by every store in the process and combined with the pid in each file name; fetch_add
// gives two stores created at the same moment different numbers.
std::atomic<int> g_storeCount{0};

// Reads errno at the moment of the call, so it has to run before anything else can change errno.
std::string systemError(const char* what, const QString& path)
{
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

} // namespace

QString BlockStore::scratchFolder(const QString& folder)
{
    return folder.isEmpty() ? common::joinPath(common::settingsFolder(), QStringLiteral("Temp")) : folder;
}

std::shared_ptr<BlockStore> BlockStore::create(const QString& folder, std::int64_t cacheKiB)
{
    const QString dir = scratchFolder(folder);
    if (!QDir().mkpath(dir))
        throw BlockStoreError("Cannot make the scratch folder " + dir.toStdString());
    // O_EXCL makes open fail with EEXIST when the name is taken, for example by a file left over
    // from an earlier process with the same pid; the next counter value is tried, up to 100 names.
    // Any other error throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = common::joinPath(
            dir, QStringLiteral("orvane-edit-%1-%2.blocks").arg(::getpid()).arg(g_storeCount.fetch_add(1)));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB); // a fresh file: nobody else can hold it
            return std::shared_ptr<BlockStore>(new BlockStore(path, fd, cacheKiB));
        }
        if (errno != EEXIST)
            throw BlockStoreError(systemError("Cannot make the scratch file", path));
    }
    throw BlockStoreError("Cannot find a free scratch file name in " + dir.toStdString());
}

// A negative bound becomes 0, and trimCache still keeps one block then.
BlockStore::BlockStore(QString path, int fd, std::int64_t cacheKiB)
    : m_path(std::move(path)), m_fd(fd), m_cacheLimit(std::max<std::int64_t>(cacheKiB, 0) * 1024)
{
}

// Unlinking while the descriptor is open is allowed on POSIX; closing it last also drops the
// flock, so isInUse() stops reporting the file.
BlockStore::~BlockStore()
{
    ::unlink(QFile::encodeName(journalPath()).constData());
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

// For example "x.blocks" becomes "x.journal" (7 is the length of ".blocks"); any other name just
// gets ".journal" appended.
QString BlockStore::journalPathFor(const QString& scratchPath)
{
    QString path = scratchPath;
    if (path.endsWith(QLatin1String(".blocks")))
        path.chop(7);
    return path + QStringLiteral(".journal");
}

bool BlockStore::isInUse(const QString& scratchPath)
{
    const int fd = ::open(QFile::encodeName(scratchPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock locks belong to open file descriptions, so this fresh descriptor is refused even when
    // a store in this same process holds the file. A missing file returns false above.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also lets go of the lock just taken
    return held;
}

void BlockStore::setCacheKiB(std::int64_t kib)
{
    std::lock_guard guard(m_lock);
    m_cacheLimit = std::max<std::int64_t>(kib, 0) * 1024;
    // The new bound takes effect at once by evicting the least recently used blocks.
    trimCache();
}

std::int64_t BlockStore::cacheKiB() const
{
    std::lock_guard guard(m_lock);
    return m_cacheLimit / 1024;
}

BlockStore::Stats BlockStore::stats() const
{
    Stats s;
    {
        std::lock_guard guard(m_lock);
        s = m_stats;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) == 0)
        s.fileBytes = std::int64_t(st.st_blocks) * 512;
    return s;
}

std::uint64_t BlockStore::newBlockId()
{
    std::lock_guard guard(m_lock);
    // Ids start at 1 and are never handed out twice by one store.
    return m_nextId++;
}

BlockStore::Slot BlockStore::write(std::uint64_t id, Bytes bytes)
{
    // The disk copy is made first, and a throw here skips remember(), so a failed write leaves
    // nothing cached.
    const Slot slot = writeUncached(bytes->data(), bytes->size());
    std::lock_guard guard(m_lock);
    remember(id, std::move(bytes));
    return slot;
}

BlockStore::Slot BlockStore::writeUncached(const char* data, std::size_t size)
{
    // Rounded up to whole units: 65,536 int16 frames are 131,072 bytes, one unit; 40,000 float
    // frames are 160,000 bytes, two units. An empty block still takes one unit (below).
    const auto units = std::uint32_t((std::int64_t(size) + kUnitBytes - 1) / kUnitBytes);
    Slot slot;
    {
        std::lock_guard guard(m_lock);
        slot = allocate(std::max<std::uint32_t>(units, 1));
    }
    std::size_t left = size;
    off_t at = off_t(slot.unit) * kUnitBytes;
    // pwrite may write only part of the data, so the loop carries on from where it stopped; EINTR
    // retries the same call.
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, data, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is saved before the lock and freeUnits run, and a zero-byte write is reported
            // as ENOSPC. The slot is freed before the throw, so the store stays as it was.
            const int saved = errno;
            std::lock_guard guard(m_lock);
            freeUnits(slot);
            errno = n == 0 ? ENOSPC : saved;
            throw BlockStoreError(systemError("Cannot write the scratch file", m_path));
        }
        data += n;
        left -= std::size_t(n);
        at += n;
    }
    std::lock_guard guard(m_lock);
    m_stats.blocks += 1;
    m_stats.slotBytes += std::int64_t(slot.units) * kUnitBytes;
    m_stats.bytesWritten += std::int64_t(size);
    return slot;
}

BlockStore::Bytes BlockStore::read(std::uint64_t id, Slot slot, std::size_t size)
{
    {
        std::lock_guard guard(m_lock);
        const auto hit = m_cached.find(id);
        if (hit != m_cached.end()) {
            // splice moves the entry to the front without copying it, and the map's iterator stays
            // valid.
            m_lru.splice(m_lru.begin(), m_lru, hit->second);
            return hit->second->bytes;
        }
    }
    auto bytes = std::make_shared<std::vector<char>>(size);
    char* data = bytes->data();
    std::size_t left = size;
    off_t at = off_t(slot.unit) * kUnitBytes;
    while (left > 0) {
        // The pread runs outside the lock, so another thread may read and cache the same id
        // meanwhile; the count check at the end keeps one entry per id.
        const ssize_t n = ::pread(m_fd, data, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            throw BlockStoreError(systemError("Cannot read the scratch file", m_path));
        }
        data += n;
        left -= std::size_t(n);
        at += n;
    }
    std::lock_guard guard(m_lock);
    // Counts cache misses only, because hits return above.
    m_stats.reads += 1;
    if (!m_cached.count(id))
        remember(id, bytes);
    return bytes;
}

void BlockStore::release(std::uint64_t id, Slot slot) noexcept
{
    std::lock_guard guard(m_lock);
    // Drops any cached copy as well; forget() does nothing for an uncached id.
    forget(id);
    m_stats.blocks -= 1;
    m_stats.slotBytes -= std::int64_t(slot.units) * kUnitBytes;
    freeUnits(slot);
}

BlockStore::Slot BlockStore::allocate(std::uint32_t units)
{
    // A one-unit request takes the lowest free unit.
    if (units == 1 && !m_freeUnits.empty()) {
        const std::uint32_t unit = *m_freeUnits.begin();
        m_freeUnits.erase(m_freeUnits.begin());
        return {unit, 1};
    }
    if (units > 1) {
        // The first run of free units long enough; runs are short (two units at most), so a
        // walk over the free set is enough.
        std::uint32_t runStart = 0, runLength = 0;
        for (const std::uint32_t unit : m_freeUnits) {
            if (runLength > 0 && unit == runStart + runLength)
                ++runLength;
            else
                runStart = unit, runLength = 1;
            if (runLength == units) {
                // Example: free {3,5,6} and two units wanted: 3 starts a run, 5 breaks it, 6 makes
                // the run 5–6 two long, so units 5 and 6 are erased and {5,2} is returned. With no
                // run long enough, the slot goes at the end of the file.
                m_freeUnits.erase(m_freeUnits.find(runStart), m_freeUnits.upper_bound(unit));
                return {runStart, units};
            }
        }
    }
    const Slot slot{m_endUnit, units};
    m_endUnit += units;
    return slot;
}

void BlockStore::freeUnits(Slot slot)
{
    for (std::uint32_t u = 0; u < slot.units; ++u)
        m_freeUnits.insert(slot.unit + u);
    // A free tail shortens the file; a free hole inside gives its disk space back.
    bool trimmed = false;
    // Example: end 10 and free {4,8,9}: units 9 and 8 come off, the end drops to 8, and unit 4
    // stays as a hole.
    while (m_endUnit > 0 && !m_freeUnits.empty() && *m_freeUnits.rbegin() == m_endUnit - 1) {
        m_freeUnits.erase(std::prev(m_freeUnits.end()));
        --m_endUnit;
        trimmed = true;
    }
    if (trimmed) {
        [[maybe_unused]] const int ignored = ::ftruncate(m_fd, off_t(m_endUnit) * kUnitBytes);
    }
#ifdef FALLOC_FL_PUNCH_HOLE
    // Only a slot still below the end is punched; a slot in the freed tail was cut off by
    // ftruncate already.
    if (slot.unit < m_endUnit)
        ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(slot.unit) * kUnitBytes,
                    off_t(slot.units) * kUnitBytes);
#endif
}

// The caller passes an id not yet cached (read() checks first). The new entry goes to the front,
// and trimCache never evicts the front entry.
void BlockStore::remember(std::uint64_t id, Bytes bytes)
{
    m_stats.cachedBytes += std::int64_t(bytes->size());
    m_lru.push_front({id, std::move(bytes)});
    m_cached[id] = m_lru.begin();
    trimCache();
}

void BlockStore::forget(std::uint64_t id)
{
    const auto hit = m_cached.find(id);
    if (hit == m_cached.end())
        return;
    m_stats.cachedBytes -= std::int64_t(hit->second->bytes->size());
    m_lru.erase(hit->second);
    m_cached.erase(hit);
}

void BlockStore::trimCache()
{
    // Evicts from the back (least recent) while over the bound, but always keeps one entry, so
    // even a bound of 0 holds one block.
    while (m_stats.cachedBytes > m_cacheLimit && m_lru.size() > 1) {
        const Cached& oldest = m_lru.back();
        m_stats.cachedBytes -= std::int64_t(oldest.bytes->size());
        m_cached.erase(oldest.id);
        m_lru.pop_back();
    }
}

} // namespace audioeditor
