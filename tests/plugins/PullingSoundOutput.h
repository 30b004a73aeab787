#pragma once

// A sound output that pulls each playing user stream's reader as fast as it answers, like a
// sound card that never waits, and keeps every byte it was given. Each start from stopped
// opens a new segment, so a test sees what played before and after a seek. A stop discards a
// read that was under way, as a device drops what it had not played.
//
// Threads: one puller thread per stream calls its reader without holding m_lock; every other
// call comes from the test's threads and takes m_lock. A stop waits for a read under way, so
// nothing of it is kept; a free joins the puller.

#include "player/PluginSoundOutput.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PullingSoundOutput final : public PluginSoundOutput {
public:
    explicit PullingSoundOutput(std::uint32_t requestBytes = 4410) : m_request(requestBytes) {}
    ~PullingSoundOutput() override;

    std::uint32_t streamCreate(std::uint32_t sampleRate, std::uint32_t flags, StreamReader reader, void* user) override;
    bool streamPlay(std::uint32_t stream, bool flush, std::uint32_t flags) override;
    bool streamFree(std::uint32_t stream) override;
    bool channelStop(std::uint32_t stream) override;
    bool channelPause(std::uint32_t stream) override;
    bool channelResume(std::uint32_t stream) override;
    std::uint32_t channelIsActive(std::uint32_t stream) override;
    std::int64_t channelGetPosition(std::uint32_t stream) override;
    bool setGlobalVolumes(int music, int sample, int stream) override;
    bool channelSetAttributes(std::uint32_t stream, int frequency, int volume, int pan) override;

    struct Created {
        std::uint32_t sampleRate;
        std::uint32_t flags;
    };
    std::vector<Created> created() const;
    // Every segment of the last stream created, in order.
    std::vector<QByteArray> segments() const;
    QByteArray allPlayed() const;
    int lastVolume() const { return m_volume; }
    int lastPan() const { return m_pan; }

private:
    struct Stream {
        std::uint32_t state = ActivityStopped;
        StreamReader reader = nullptr;
        void* user = nullptr;
        std::int64_t position = 0;
        std::vector<QByteArray> segments;
        bool reading = false;
        bool freed = false;
        std::thread puller;
    };
    void pull(std::shared_ptr<Stream> stream, std::uint32_t handle);

    const std::uint32_t m_request;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::uint32_t, std::shared_ptr<Stream>> m_streams;
    std::uint32_t m_next = 1;
    std::uint32_t m_last = 0;
    std::vector<Created> m_created;
    std::vector<QByteArray> m_lastSegments;  // of the last stream, kept after it is freed
    std::atomic<int> m_volume{-1};
    std::atomic<int> m_pan{0};
};
