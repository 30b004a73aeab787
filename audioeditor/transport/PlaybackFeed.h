#pragma once

// PlaybackFeed: one playback of a range of a document snapshot on an SDL playback device, once
// or in a loop, with the output mixer's volume and balance applied in our own mix.
//
//   QString error;
//   auto feed = PlaybackFeed::start(state, {from, to}, /*loop*/ false, deviceName, levels, &error);
//   feed->heardPosition();   // document frame being heard now
//   feed->finished();        // every frame of a single pass has been played
//
// - The snapshot is the feed's own copy: edits made meanwhile change nothing it plays.
// - Samples go to the device as 16-bit at the document's rate, mono for one channel and the
//   first two channels otherwise; SDL converts when the device wants something else. At full
//   volume and centred balance the document's 16-bit samples reach the device unchanged.
// - start() returns null and says why when the device cannot be opened. A scratch read that
//   fails while playing ends the feed early; failure() then says why.
// - Destroying the feed stops the sound at once and joins its thread.
// - Owner thread for every call (start, pause, resume, the readings, destruction).
//
// Design note (threads). Three threads touch a feed:
// - the owner thread makes it, pauses and resumes the device, reads the atomic counters and
//   destroys it; it owns the SDL device handle;
// - the feeder thread (ours) reads the snapshot's blocks in chunks, interleaves them as float
//   and writes them into the ring; it alone reads the snapshot, and writes `m_failure` (under
//   `m_failureLock`, the only lock, taken by nothing else while held) before setting `m_failed`;
// - SDL's audio thread runs the callback, which only takes from the ring, multiplies by the
//   mixer's gains (atomics), converts, and updates atomic counters: it never locks, allocates
//   or reads the scratch file.
// Neither worker posts notices: the owner polls the counters on its own timer, so once the feed
// is destroyed nothing of it can arrive late. Destruction closes the device (SDL waits for the
// callback to return) before it stops and joins the feeder.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/transport/SampleRing.h"
#include "audioeditor/transport/SoftwareMixer.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audioeditor {

class PlaybackFeed {
public:
    // `deviceName` empty: SDL's default device.
    static std::unique_ptr<PlaybackFeed> start(DocumentState snapshot, FrameRange range, bool loop,
                                               const QString& deviceName, std::shared_ptr<const MixerLevels> levels,
                                               QString* error);
    ~PlaybackFeed();
    PlaybackFeed(const PlaybackFeed&) = delete;
    PlaybackFeed& operator=(const PlaybackFeed&) = delete;

    void pause();
    void resume();
    bool paused() const { return m_paused; }
    bool loops() const { return m_loop; }
    const FrameRange& range() const { return m_range; }

    // The document frame being heard: what the callback handed over, less what the device
    // still holds.
    std::int64_t heardPosition() const;
    // A single pass has been handed over entirely and the device has played it out.
    bool finished() const;
    // The highest left and right levels (0–100) of what was played since the last call.
    std::pair<int, int> takeLevels();
    bool failed() const { return m_failed.load(); }
    // SDL reports the device stopped (unplugged, sound server gone): nothing more will play.
    bool vanished() const;
    QString failure() const;
    // Times the device asked for samples the feeder had not yet read (it got silence).
    std::int64_t underruns() const { return m_underruns.load(); }

private:
    PlaybackFeed(DocumentState snapshot, FrameRange range, bool loop, std::shared_ptr<const MixerLevels> levels);
    static void callback(void* self, unsigned char* stream, int bytes);
    void play(std::int16_t* out, int frames);
    // Reads and queues as much as fits; false when nothing is left to read.
    bool fill();
    void feed();

    DocumentState m_snapshot;
    FrameRange m_range;
    bool m_loop;
    int m_outChannels;
    std::shared_ptr<const MixerLevels> m_levels;
    SampleRing m_ring;
    std::uint32_t m_device = 0;
    std::int64_t m_deviceFrames = 0; // what the device itself buffers
    bool m_paused = false;

    // Feeder side.
    std::int64_t m_readFrames = 0; // frames read from the snapshot (all passes)
    std::vector<float> m_channelChunk;
    std::vector<float> m_chunk;
    std::thread m_feeder;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_readAll{false};
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_failureLock;
    QString m_failure;

    // Callback side.
    std::vector<float> m_mixBuffer;
    std::atomic<std::int64_t> m_playedFrames{0}; // frames handed to the device (all passes)
    std::atomic<int> m_callbacksAfterEnd{0};
    std::atomic<int> m_peakLeft{0};
    std::atomic<int> m_peakRight{0};
    std::atomic<std::int64_t> m_underruns{0};
};

} // namespace audioeditor
