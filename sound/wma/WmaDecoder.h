#pragma once

// WmaDecoder: Windows Media Audio (WMA 1 and 2 in ASF files) through FFmpeg, as 16-bit PCM at
// the file's own rate and channel count. The codec's delay of one frame is removed (FFmpeg is
// told to leave the skipping to us), so sample n of the output is sample n of what was encoded;
// the length is the play duration the file declares, and decoding stops there. Seeking goes to
// the nearest packet before the target and decodes forward to it.
//
//   auto d = WmaDecoder::open("/music/a.wma");   // null: not a WMA file, or unreadable
//   d->read(buffer, frames); d->seek(frame);
//
// One thread at a time. A broken packet is skipped; a broken file ends early.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

class WmaDecoder {
public:
    static std::unique_ptr<WmaDecoder> open(const std::string& path);
    ~WmaDecoder();
    WmaDecoder(const WmaDecoder&) = delete;
    WmaDecoder& operator=(const WmaDecoder&) = delete;

    unsigned sampleRate() const { return m_rate; }
    unsigned channels() const { return m_channels; }
    std::int64_t lengthFrames() const { return m_length; }
    std::size_t read(std::int16_t* out, std::size_t frames);
    bool seek(std::int64_t frame);
    // "name=value" texts of the file's tags, each ended by a NUL, the list by another NUL.
    const std::string& tags() const { return m_tags; }

private:
    WmaDecoder() = default;
    bool decodeMore();  // appends to m_pending; false at the end
    void appendFrame(); // m_frame into m_pending, dropping what lies before m_skip

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_swr = nullptr;
    int m_stream = -1;
    unsigned m_rate = 0;
    unsigned m_channels = 0;
    std::int64_t m_length = -1;
    std::int64_t m_delay = -1;       // codec delay in frames, known after the first frame
    std::int64_t m_nextFrame = 0;    // source frame index of m_pending's first frame
    std::int64_t m_target = 0;       // frames before this are dropped (after a seek)
    std::vector<std::int16_t> m_pending;
    std::size_t m_pendingRead = 0;   // frames of m_pending already handed out
    std::int64_t m_appended = 0;     // frames ever added to m_pending
    bool m_draining = false;
    bool m_ended = false;
    std::string m_tags;
};
