/*
 * Encodes DocumentFrames through an FFmpeg encoder, found by name, into a container written at a
 * path. Session owns the FFmpeg contexts, frame and packet, and frees them on every return. Setup
 * runs in order: open the codec, copy its parameters to the stream, set tag metadata, open the
 * output and write the header. Chunks from the frames collect in an interleaved buffer that is cut
 * into encoder-sized frames. The last partial frame is sent short or padded, then the encoder is
 * flushed and drained and the trailer is written.
 */
#include "audioeditor/formats/FfmpegWriter.h"

#include "audioeditor/formats/FileTags.h"
#include "decoders/SampleConversion.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <vector>

namespace audioeditor::formats {

namespace {

// Turns an FFmpeg error code into its text, for the messages below.
QString avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Everything FFmpeg hands out for one write, released on every way out.
struct Session {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool ioOpen = false;

    // Frees the packet, frame and codec, then the format. The output is closed only while ioOpen
    // is set, because avio_open may not have run or may already have been closed.
    ~Session()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (ioOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Pulls every packet the encoder has ready and rescales it from the codec's 1/rate time base
    // to the stream's. EAGAIN (more input needed) and EOF (flushed) both count as success; any
    // other negative code is returned.
    int drain(AVStream* stream)
    {
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return 0;
            if (r < 0)
                return r;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_interleaved_write_frame(format, packet);
            if (r < 0)
                return r;
        }
    }
};

} // namespace

QString writeWithFfmpeg(DocumentFrames& frames, const QString& path, const char* encoder, const char* container,
                        int kbps, const FileInfo& info, const std::function<void(int)>& progress)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec)
        return QStringLiteral("The %1 encoder is missing from this system's FFmpeg.").arg(QString::fromLatin1(encoder));
    Session s;
    const QByteArray name = QFile::encodeName(path);
    // The container name selects the muxer. Both the return code and the pointer are checked.
    if (avformat_alloc_output_context2(&s.format, nullptr, container, name.constData()) < 0 || !s.format)
        return QStringLiteral("The %1 container is missing from this system's FFmpeg.").arg(QString::fromLatin1(container));
    AVStream* stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    // The stream needs no freeing of its own, because it belongs to s.format.
    if (!stream || !s.codec || !s.packet || !s.frame)
        return QStringLiteral("Out of memory.");

    const int channels = frames.channels();
    s.codec->sample_rate = frames.sampleRate();
    av_channel_layout_default(&s.codec->ch_layout, channels);
    s.codec->bit_rate = std::int64_t(kbps) * 1000;
    // A time base of 1/rate makes pts count samples, which is why encode adds each frame's sample
    // count to pts.
    s.codec->time_base = AVRational{1, frames.sampleRate()};
    // The encoders here take either planar float (WMA) or interleaved 16-bit (MP2).
    AVSampleFormat sampleFormat = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // Only these two layouts are filled by encode below.
    if (sampleFormat != AV_SAMPLE_FMT_FLTP && sampleFormat != AV_SAMPLE_FMT_S16)
        return QStringLiteral("The %1 encoder takes samples the editor does not hand over.").arg(QString::fromLatin1(encoder));
    s.codec->sample_fmt = sampleFormat;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(s.codec, codec, nullptr); r < 0)
        return QStringLiteral("The encoder cannot write %1 kbps at %2 Hz, %3 channels: %4")
            .arg(kbps).arg(frames.sampleRate()).arg(channels).arg(avText(r));
    // The parameters are copied after avcodec_open2, so they include what opening set.
    avcodec_parameters_from_context(stream->codecpar, s.codec);
    stream->time_base = s.codec->time_base;
    for (const auto& [key, value] : tagPairs(info))
        av_dict_set(&s.format->metadata, key.c_str(), value.c_str(), 0);
    if (int r = avio_open(&s.format->pb, name.constData(), AVIO_FLAG_WRITE); r < 0)
        return QStringLiteral("%1 cannot be written: %2").arg(path, avText(r));
    s.ioOpen = true;
    if (int r = avformat_write_header(s.format, nullptr); r < 0)
        return QStringLiteral("%1 cannot be written: %2").arg(path, avText(r));

    // An encoder that reports no frame size falls back to 1152 frames per encode call.
    const int frameSize = s.codec->frame_size > 0 ? s.codec->frame_size : 1152;
    std::vector<float> pending; // interleaved, not yet a whole encoder frame
    std::vector<float> chunk;
    std::int64_t pts = 0;
    // Gets a fresh buffer for each call and fills it from interleaved floats, either
    // de-interleaved into planes (FLTP) or converted to interleaved int16. It then stamps the pts,
    // sends the frame and unreferences it so the next av_frame_get_buffer starts empty, and drains
    // any packets.
    const auto encode = [&](const float* samples, int count) -> int {
        s.frame->nb_samples = count;
        s.frame->format = sampleFormat;
        s.frame->sample_rate = frames.sampleRate();
        av_channel_layout_copy(&s.frame->ch_layout, &s.codec->ch_layout);
        int r = av_frame_get_buffer(s.frame, 0);
        if (r < 0)
            return r;
        if (sampleFormat == AV_SAMPLE_FMT_FLTP) {
            for (int c = 0; c < channels; ++c) {
                float* plane = reinterpret_cast<float*>(s.frame->extended_data[c]);
                // Example: with stereo, sample i = 3 of channel c = 1 is samples[7].
                for (int i = 0; i < count; ++i)
                    plane[i] = samples[i * channels + c];
            }
        } else {
            decoders::toInt16(samples, reinterpret_cast<std::int16_t*>(s.frame->data[0]), std::size_t(count) * channels);
        }
        s.frame->pts = pts;
        pts += count;
        r = avcodec_send_frame(s.codec, s.frame);
        av_frame_unref(s.frame);
        return r < 0 ? r : s.drain(stream);
    };
    try {
        while (frames.next(chunk)) {
            pending.insert(pending.end(), chunk.begin(), chunk.end());
            std::size_t used = 0;
            const std::size_t whole = std::size_t(frameSize) * channels;
            // Example: with a frame size of 1152 and stereo, whole is 2304. A pending buffer of
            // 5000 samples encodes two frames (used = 4608) and keeps 392 samples for the next
            // chunk.
            while (pending.size() - used >= whole) {
                if (int r = encode(pending.data() + used, frameSize); r < 0)
                    return QStringLiteral("%1 could not be written completely: %2").arg(path, avText(r));
                used += whole;
            }
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
            if (progress)
                progress(frames.percent());
        }
    } catch (const std::exception& e) {
        // Errors thrown while reading the document's frames, such as a scratch-file read, become
        // the message.
        return QString::fromStdString(e.what());
    }
    if (!pending.empty()) {
        const int rest = int(pending.size() / channels);
        // Encoders without variable frame sizes take a last frame padded with silence.
        const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // Example: 392 leftover stereo samples are 196 frames, padded with zeros to 2304 samples,
        // so the file ends with 956 frames of silence.
        if (!variable)
            pending.resize(std::size_t(frameSize) * channels, 0.0f);
        if (int r = encode(pending.data(), variable ? rest : frameSize); r < 0)
            return QStringLiteral("%1 could not be written completely: %2").arg(path, avText(r));
    }
    // A null frame flushes the encoder, and draining writes the packets it still held.
    if (int r = avcodec_send_frame(s.codec, nullptr); r < 0 || s.drain(stream) < 0)
        return QStringLiteral("The encoder failed at the end of %1.").arg(path);
    if (int r = av_write_trailer(s.format); r < 0)
        return QStringLiteral("%1 could not be completed: %2").arg(path, avText(r));
    // Catches write errors recorded on the output that the trailer call did not return.
    if (s.format->pb->error < 0)
        return QStringLiteral("%1 could not be written completely: %2").arg(path, avText(s.format->pb->error));
    // Closed here and ioOpen cleared, so that Session's destructor does not close the output
    // again.
    avio_closep(&s.format->pb);
    s.ioOpen = false;
    return QString();
}

} // namespace audioeditor::formats
