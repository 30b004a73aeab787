/*
 * Hands spectrogram tiles to the painter without blocking. tile() returns a cached image or queues
 * a request, run() computes queued requests on the worker thread, and arrived() stores each result
 * on the owner thread and trims by size. m_queue and the m_computing and m_stop flags are shared
 * under m_lock; everything else is touched only by the owner thread.
 */
#include "audioeditor/view/SpectrogramTileCache.h"

#include "audioeditor/document/BlockStore.h"
#include "audioeditor/view/ViewStyle.h"

#include <QMetaObject>

namespace audioeditor {

// The worker starts here, and m_worker is declared last, so every other member exists before run()
// uses it.
SpectrogramTileCache::SpectrogramTileCache(QObject* parent) : QObject(parent), m_worker([this] { run(); }) {}

SpectrogramTileCache::~SpectrogramTileCache()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
        // The queue is emptied and m_stop set under the lock, so the worker returns at its next
        // wake instead of starting another tile.
        m_queue.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

const QImage* SpectrogramTileCache::tile(const Sequence& channel, const SpectrogramTileKey& key)
{
    auto it = m_tiles.find(key);
    if (it != m_tiles.end()) {
        // Moves the key to the front of the recency list and stamps it with this frame, which
        // keeps trim() from evicting it.
        m_recent.splice(m_recent.begin(), m_recent, it->second.recent);
        it->second.frame = m_frame;
        return &it->second.image;
    }
    // m_asked stops the same key being queued twice while it is still pending.
    if (m_asked.insert(key).second) {
        {
            std::lock_guard guard(m_lock);
            m_queue.push_back({channel, key});
        }
        m_wake.notify_one();
    }
    return nullptr;
}

void SpectrogramTileCache::beginFrame()
{
    ++m_frame;
    std::lock_guard guard(m_lock);
    // Drops every request still waiting. The one being computed stays in m_asked until arrived()
    // erases it.
    for (const Request& r : m_queue)
        m_asked.erase(r.key);
    m_queue.clear();
}

void SpectrogramTileCache::setGeneration(std::uint64_t generation)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    // A new generation drops the queue and every cached tile.
    beginFrame();
    m_tiles.clear();
    m_recent.clear();
    m_bytes = 0;
}

bool SpectrogramTileCache::busy() const
{
    std::lock_guard guard(m_lock);
    return m_computing || !m_queue.empty();
}

void SpectrogramTileCache::run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            // Set under the same lock as the pop, so busy() never sees an empty queue with the
            // flag not yet set.
            m_computing = true;
        }
        QImage image;
        try {
            image = SpectrogramTile::compute(request.channel, request.key);
        } catch (const BlockStoreError&) {
            // The scratch file failed to give the samples back: the tile stays background.
            image = QImage(SpectrogramTile::kColumns, std::max(1, request.key.height), QImage::Format_RGB32);
            image.fill(ViewStyle::toColor(request.key.low));
        }
        const SpectrogramTileKey key = request.key;
        // Posts the result to the owner thread, where arrived() runs. The image is captured by
        // value.
        QMetaObject::invokeMethod(this, [this, key, image] { arrived(key, image); }, Qt::QueuedConnection);
        std::lock_guard guard(m_lock);
        m_computing = false;
    }
}

void SpectrogramTileCache::arrived(const SpectrogramTileKey& key, const QImage& tile)
{
    m_asked.erase(key);
    // Ignores tiles from an older generation, and any key already stored.
    if (key.generation != m_generation || m_tiles.count(key))
        return; // made from content that is gone
    m_recent.push_front(key);
    m_tiles[key] = {tile, m_recent.begin(), m_frame};
    m_bytes += tile.sizeInBytes();
    trim();
    emit tileArrived();
}

void SpectrogramTileCache::trim()
{
    while (m_bytes > kMaxBytes && !m_recent.empty()) {
        const auto it = m_tiles.find(m_recent.back());
        // The tail is the least recently drawn tile. If even it was drawn this frame, nothing
        // further can go.
        if (it->second.frame == m_frame)
            return; // everything left was drawn by the current frame
        m_bytes -= it->second.image.sizeInBytes();
        m_tiles.erase(it);
        m_recent.pop_back();
    }
}

} // namespace audioeditor
