#pragma once

// FfmpegReader: audio FFmpeg decodes (WMA 1 and 2 in ASF files above all, and what else its
// containers hold), as an AudioReader (contract there), the first audio stream of the file.
//
// - WMA: the codec's delay of one frame is removed (FFmpeg is told to leave the skipping to
//   us), so sample n of the output is sample n of what was encoded; other codecs skip their
//   delay inside FFmpeg, and a seek places the first frame after it by its time stamp: exact
//   for WMA, close for codecs with priming (AAC), whose first frames after a seek near the
//   start are not those of a decoding from the start.
// - The length is the play duration the file declares (-1 when it declares none), and decoding
//   stops there. Seeking goes to the nearest packet before the target and decodes forward.
// - Samples are decoded to floats; 16-bit reads round them (SampleConversion.h), as FFmpeg's
//   own conversion would.
// - tags() are the container's tags under FFmpeg's names.
// - FfmpegOptions::container names the only container probed ("asf"), wmaOnly refuses
//   every codec but the WMA family; empty and false take whatever FFmpeg opens.
// - A broken packet is skipped, and so is a decoded frame whose format differs from the
//   stream's first (the conversion is set up for that one); a broken file ends early.

#include "decoders/AudioReader.h"
#include "decoders/PendingFrames.h"

#include <memory>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace decoders {

struct FfmpegOptions {
    std::string container;
    bool wmaOnly = false;
};

class FfmpegReader final : public AudioReader {
public:
    static std::unique_ptr<FfmpegReader> open(const std::string& path, std::string& error,
                                              const FfmpegOptions& options = {});
    ~FfmpegReader() override;

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    FfmpegReader();
    template <typename Sample> std::int64_t readAs(Sample* out, std::int64_t frames);
    bool decodeMore(); // appends to m_pending; false at the end
    void appendFrame(); // m_frame into m_pending, dropping what lies before m_target

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_swr = nullptr;
    int m_stream = -1;
    int m_inputFormat = -1; // the sample format m_swr converts from
    bool m_manualSkip = false; // WMA: the first frame is the codec's delay, dropped here
    std::int64_t m_origin = -1; // other codecs: time stamp of the first frame, in frames
    bool m_restamp = false; // other codecs: place the next frame by its time stamp
    std::int64_t m_placed = 0; // where the first frame after a seek was placed
    std::int64_t m_delay = -1; // that delay in frames, known after the first frame
    std::int64_t m_nextFrame = 0; // source frame index of the next decoded frame
    std::int64_t m_target = 0; // frames before this are dropped (after a seek)
    PendingFrames m_pending;
    std::int64_t m_appended = 0; // frames ever added to m_pending
    std::vector<float> m_decoded;
    bool m_draining = false;
    bool m_ended = false;
};

} // namespace decoders
