#pragma once

// SpectrogramTileCache: the widget's spectrogram tiles, computed on one worker thread and drawn
// as they arrive. tile() answers at once: the tile when it is cached, otherwise null after
// queueing it; each finished tile raises tileArrived() on the owner thread, and the widget
// repaints. Tiles beyond kMaxBytes go, the least recently drawn first, but never one the
// current frame drew (that would ask for it again and again on a very large view).
//
//   cache.beginFrame();                       // before each paint: forget what is no longer in sight
//   WaveformPainter::paint(content, image, &cache);
//   connect(&cache, &SpectrogramTileCache::tileArrived, widget, [&] { widget->update(); });
//
// Design note (threads): the owner thread (the one that made the cache, the user-interface
// thread) owns the cached tiles and the set of queued keys; the worker owns only the request
// it is computing, which carries its own copy of the channel (a list of shared immutable
// blocks, so the document may change meanwhile). The queue sits under m_lock, the only lock.
// beginFrame() drops queued requests that the last paint did not ask for again, so a scroll or
// zoom never waits behind tiles out of sight. A finished tile reaches the owner thread as a
// queued call; it is dropped there when its key's generation is no longer the current one
// (setGeneration() after an edit, undo or another document), and a posted call outliving the
// cache is dropped by Qt with the cache. The destructor stops the worker and joins it.

#include "audioeditor/view/SpectrogramTile.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace audioeditor {

class SpectrogramTileCache : public QObject, public SpectrogramTiles {
    Q_OBJECT
public:
    static constexpr std::int64_t kMaxBytes = 64ll << 20;

    explicit SpectrogramTileCache(QObject* parent = nullptr);
    ~SpectrogramTileCache() override;

    const QImage* tile(const Sequence& channel, const SpectrogramTileKey& key) override;
    void beginFrame();
    // Tiles of other generations are stale from now on.
    void setGeneration(std::uint64_t generation);
    std::uint64_t generation() const { return m_generation; }
    // Queued or being computed (for tests and the widget's idle check).
    bool busy() const;

signals:
    void tileArrived();

private:
    struct Request {
        Sequence channel;
        SpectrogramTileKey key;
    };
    void run();
    void arrived(const SpectrogramTileKey& key, const QImage& tile);

    // Owner thread.
    std::uint64_t m_generation = 0;
    struct Cached {
        QImage image;
        std::list<SpectrogramTileKey>::iterator recent;
        std::uint64_t frame = 0; // the last frame that drew it
    };
    void trim();
    std::map<SpectrogramTileKey, Cached> m_tiles;
    std::list<SpectrogramTileKey> m_recent; // most recently drawn first
    std::int64_t m_bytes = 0;
    std::uint64_t m_frame = 0;
    std::set<SpectrogramTileKey> m_asked;   // queued or computing, not yet arrived

    // Shared with the worker, under m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    bool m_computing = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace audioeditor
