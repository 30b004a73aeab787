#pragma once

// CaptureStream: sound arriving from an SDL capture device, as 16-bit at the document's rate
// and channel count (SDL converts when the device has another format), with the input mixer's
// volume applied, queued for the owner thread to take.
//
//   auto capture = CaptureStream::start(44100, 2, deviceName, levels, &error);
//   capture->take(buffer);     // owner thread, often (about 30 times a second)
//
// - The queue holds a few seconds; what arrives while it is full is counted in dropped(), never
//   blocks the device.
// - vanished() is true once SDL reports the device stopped (unplugged, server gone); what was
//   queued before can still be taken.
// - Destroying the stream closes the device.
// - Owner thread for every call.
//
// Design note (threads): SDL's capture thread runs the callback, which converts the device's
// samples to float, multiplies by the mixer's gain (atomics), writes them into the ring and
// updates atomic counters; it never locks or allocates. The owner thread alone takes from the
// ring, reads the counters and owns the device handle. Nothing is posted: the owner polls, so a
// stream that is gone can send nothing late. Closing the device waits for the callback.

#include "audioeditor/transport/SampleRing.h"
#include "audioeditor/transport/SoftwareMixer.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace audioeditor {

class CaptureStream {
public:
    static std::unique_ptr<CaptureStream> start(int sampleRate, int channels, const QString& deviceName,
                                                std::shared_ptr<const MixerLevels> levels, QString* error);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    int channels() const { return m_channels; }
    // Moves every queued sample (interleaved, float) to the end of `out`.
    void take(std::vector<float>& out);
    std::pair<int, int> takeLevels();
    std::int64_t dropped() const { return m_dropped.load(); }
    bool vanished() const;
    // A paused device delivers nothing; the take simply goes on when it resumes.
    void setPaused(bool paused);

private:
    CaptureStream(int channels, std::size_t ringSamples, std::shared_ptr<const MixerLevels> levels);
    static void callback(void* self, unsigned char* stream, int bytes);
    void arrive(const std::int16_t* in, int frames);

    int m_channels;
    std::shared_ptr<const MixerLevels> m_levels;
    SampleRing m_ring;
    std::uint32_t m_device = 0;
    std::vector<float> m_convert;
    std::atomic<std::int64_t> m_dropped{0};
    std::atomic<int> m_peakLeft{0};
    std::atomic<int> m_peakRight{0};
};

} // namespace audioeditor
