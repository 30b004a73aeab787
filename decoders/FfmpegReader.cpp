/*
 * Decodes one audio stream through libavformat and libavcodec, converting each decoded frame to
 * interleaved floats with libswresample. appendFrame() places every converted frame on a source
 * frame index, m_nextFrame, trims it to m_target and the declared length, and adds the rest to
 * m_pending. decodeMore() feeds packets until something is added, and readAs() drains m_pending
 * through it. open() decodes once so the first frame fixes the WMA delay; seek() resets the index
 * from packet stamps for WMA and from frame stamps otherwise.
 */
#include "decoders/FfmpegReader.h"

#include "decoders/FileHead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace decoders {

namespace {

bool isWma(AVCodecID id)
{
    return id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO
        || id == AV_CODEC_ID_WMALOSSLESS || id == AV_CODEC_ID_WMAVOICE;
}

} // namespace

FfmpegReader::FfmpegReader() : AudioReader(ReaderKind::Ffmpeg) {}

std::unique_ptr<FfmpegReader> FfmpegReader::open(const std::string& path, std::string& error,
                                                 const FfmpegOptions& options)
{
    // Broken files are reported through the texts, not on the console.
    av_log_set_level(AV_LOG_QUIET);
    const std::string refused = path + " is not an audio file FFmpeg can decode";
    if (!isReadableRegularFile(path)) {
        error = path + " is not a readable file";
        return nullptr;
    }
    // Owned from here on, so each early return frees, through the destructor, whatever contexts
    // were created so far.
    std::unique_ptr<FfmpegReader> d(new FfmpegReader);
    const AVInputFormat* only = nullptr;
    // A named container that FFmpeg does not know refuses the file instead of falling back to
    // probing every format.
    if (!options.container.empty() && !(only = av_find_input_format(options.container.c_str()))) {
        error = refused;
        return nullptr;
    }
    if (avformat_open_input(&d->m_format, path.c_str(), only, nullptr) < 0
        || avformat_find_stream_info(d->m_format, nullptr) < 0) {
        error = refused;
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    d->m_stream = av_find_best_stream(d->m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->m_stream < 0 || !codec || (options.wmaOnly && !isWma(codec->id))) {
        error = refused;
        return nullptr;
    }
    AVStream* stream = d->m_format->streams[d->m_stream];
    d->m_codec = avcodec_alloc_context3(codec);
    if (!d->m_codec || avcodec_parameters_to_context(d->m_codec, stream->codecpar) < 0) {
        error = refused;
        return nullptr;
    }
    // With wmaOnly set, every WMA codec takes the manual path; without it, only WMA 1 and 2 do.
    d->m_manualSkip = codec->id == AV_CODEC_ID_WMAV1 || codec->id == AV_CODEC_ID_WMAV2 || options.wmaOnly;
    if (d->m_manualSkip)
        d->m_codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL; // the delay is removed here, exactly
    if (avcodec_open2(d->m_codec, codec, nullptr) < 0) {
        error = refused;
        return nullptr;
    }
    const int channels = d->m_codec->ch_layout.nb_channels;
    if (channels < 1 || channels > 8 || d->m_codec->sample_rate < 1000 || d->m_codec->sample_rate > 384000) {
        error = refused;
        return nullptr;
    }
    d->m_rate = unsigned(d->m_codec->sample_rate);
    d->m_inputFormat = d->m_codec->sample_fmt;
    d->m_channels = unsigned(channels);
    d->m_pending.setChannels(d->m_channels);
    if (swr_alloc_set_opts2(&d->m_swr, &d->m_codec->ch_layout, AV_SAMPLE_FMT_FLT, d->m_codec->sample_rate,
                            &d->m_codec->ch_layout, d->m_codec->sample_fmt, d->m_codec->sample_rate, 0, nullptr)
            < 0
        || swr_init(d->m_swr) < 0) {
        error = refused;
        return nullptr;
    }
    d->m_packet = av_packet_alloc();
    d->m_frame = av_frame_alloc();
    if (!d->m_packet || !d->m_frame) {
        error = refused;
        return nullptr;
    }
    // Duration is in AV_TIME_BASE units; for example 180.5 seconds at 44100 Hz gives 180500000 *
    // 44100 / 1000000 = 7960050 frames.
    if (d->m_format->duration > 0)
        d->m_length = std::llround(double(d->m_format->duration) * d->m_rate / AV_TIME_BASE);
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(d->m_format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
        d->m_tags.emplace_back(tag->key, tag->value);
    // Without manual skipping m_delay is 0 at once, so appendFrame() never sets up a delay frame
    // and indices start at 0.
    if (!d->m_manualSkip)
        d->m_delay = 0;
    // The first frame tells the delay; a file that yields none is refused.
    if (!d->decodeMore()) {
        error = refused;
        return nullptr;
    }
    return d;
}

FfmpegReader::~FfmpegReader()
{
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

void FfmpegReader::appendFrame()
{
    const int n = m_frame->nb_samples;
    // A frame the converter was not set up for is dropped whole; a zero sample rate on the frame
    // counts as unset.
    if (n <= 0 || !m_frame->extended_data || m_frame->format != m_inputFormat
        || m_frame->ch_layout.nb_channels != int(m_channels)
        || (m_frame->sample_rate != 0 && m_frame->sample_rate != int(m_rate)))
        return;
    if (m_delay < 0) {
        // The decoder's first frame is its overlap delay: one frame length.
        m_delay = n;
        // The delay frame gets the indices -n to -1, so the keep rule below drops it: with n =
        // 2048 and m_target 0, begin is 2048 and equals end.
        m_nextFrame = -m_delay;
    }
    m_decoded.resize(std::size_t(n) * m_channels);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_decoded.data())};
    const int got = swr_convert(m_swr, outPlanes, n, const_cast<const uint8_t**>(m_frame->extended_data), n);
    if (got <= 0)
        return;
    // Time stamps are taken relative to the first frame's, so a stream that does not start at zero
    // still counts from frame 0.
    if (!m_manualSkip && m_frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const std::int64_t stamped = av_rescale_q(m_frame->best_effort_timestamp,
                                                  m_format->streams[m_stream]->time_base, AVRational{1, int(m_rate)});
        if (m_origin < 0)
            m_origin = stamped;
        if (m_restamp) {
            // After a seek, the first frame's stamp sets both the running index and m_placed,
            // which seek() compares with its target.
            m_nextFrame = m_placed = stamped - m_origin;
            m_restamp = false;
        }
    }
    const std::int64_t first = m_nextFrame;
    m_nextFrame += got;
    // Keep the frames from the target (and from 0) on, up to the declared length.
    const std::int64_t keepFrom = std::max<std::int64_t>(m_target, 0);
    // Example: m_target 10000, first 9216 and got 1024 give begin 784 and keep 240 frames; with
    // m_length 10100, end becomes 884 and 100 are kept.
    const std::int64_t begin = std::max<std::int64_t>(0, keepFrom - first);
    std::int64_t end = got;
    if (m_length >= 0)
        end = std::min<std::int64_t>(end, m_length - first);
    if (end <= begin)
        return;
    m_pending.append(m_decoded.data() + begin * m_channels, std::size_t(end - begin));
    m_appended += end - begin;
}

bool FfmpegReader::decodeMore()
{
    const std::int64_t before = m_appended;
    while (!m_ended && m_appended == before) {
        // Past the declared length nothing would be kept, so decoding stops; for WMA the check
        // waits until the first frame has set the delay and the index.
        if (m_length >= 0 && m_nextFrame >= m_length && m_delay >= 0) {
            m_ended = true;
            break;
        }
        const int rc = avcodec_receive_frame(m_codec, m_frame);
        if (rc == 0) {
            appendFrame();
            av_frame_unref(m_frame);
            continue;
        }
        if (rc == AVERROR_EOF) {
            m_ended = true;
            break;
        }
        // Once draining, any answer but a frame or the end stops this call without marking the
        // stream ended.
        if (m_draining)
            break;
        // Needs input: the next packet of our stream, or the end.
        const int read = av_read_frame(m_format, m_packet);
        if (read < 0) {
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_codec, m_packet); // a broken packet is skipped
        av_packet_unref(m_packet);
    }
    return m_appended > before;
}

template <typename Sample> std::int64_t FfmpegReader::readAs(Sample* out, std::int64_t frames)
{
    // Takes frames from m_pending, decoding more whenever it runs dry; a short count means
    // decodeMore() found nothing more to add.
    std::int64_t done = 0;
    while (done < frames) {
        if (m_pending.empty()) {
            if (!decodeMore())
                break;
            continue;
        }
        done += std::int64_t(m_pending.take(out + done * m_channels, std::size_t(frames - done)));
    }
    return done;
}

std::int64_t FfmpegReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    return readAs(interleaved, frames);
}

std::int64_t FfmpegReader::read(float* interleaved, std::int64_t frames)
{
    return readAs(interleaved, frames);
}

bool FfmpegReader::seek(std::int64_t frame)
{
    if (frame < 0 || (m_length >= 0 && frame > m_length))
        return false;
    AVStream* stream = m_format->streams[m_stream];
    // Land a little before the target: packets start at their time stamps rounded to the
    // millisecond, and the decoder needs its delay frame before the first usable sample.
    const std::int64_t back = frame - std::max<std::int64_t>(m_delay, 0) - m_rate / 10;
    const std::int64_t ts = av_rescale_q(std::max<std::int64_t>(0, back) + std::max<std::int64_t>(m_origin, 0),
                                         AVRational{1, int(m_rate)}, stream->time_base);
    if (av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(m_codec);
    m_pending.clear();
    m_draining = false;
    m_ended = false;
    m_target = frame;
    if (!m_manualSkip) {
        // The first frame decoded tells where we are.
        m_restamp = true;
        // frame + 1 makes the seek fail unless a time-stamped frame arrives and moves m_placed to
        // the target or before it.
        m_placed = frame + 1;
        m_nextFrame = std::max<std::int64_t>(back, 0); // until the first frame's stamp says
        decodeMore();
        return m_placed <= frame;
    }
    // The first packet after the seek tells where we are.
    bool placed = false;
    while (!placed) {
        const int read = av_read_frame(m_format, m_packet);
        if (read < 0)
            return false;
        if (m_packet->stream_index == m_stream && m_packet->pts != AV_NOPTS_VALUE) {
            const std::int64_t stamped = av_rescale_q(m_packet->pts, stream->time_base, AVRational{1, int(m_rate)});
            // WMA time stamps are whole milliseconds, but packets start on frame boundaries
            // and every frame holds the same number of samples: the nearest boundary is
            // exact. The decoder gives its delay frame first.
            const std::int64_t delay = std::max<std::int64_t>(m_delay, 1);
            // Rounds to the nearest multiple of the delay: with delay 2048, a stamp of 10241 gives
            // 10240 and the next frame index 8192.
            const std::int64_t start = (stamped + delay / 2) / delay * delay;
            m_nextFrame = start - delay;
            placed = true;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
    // The decoded start must not lie past the target, or the frames before it would be missing.
    return m_nextFrame <= frame;
}

} // namespace decoders
