#include "sound/wma/WmaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

std::unique_ptr<WmaDecoder> WmaDecoder::open(const std::string& path)
{
    // Broken files are reported through the error codes, not on the console.
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<WmaDecoder> d(new WmaDecoder);
    // Only the ASF container is probed: other formats belong to other decoders.
    const AVInputFormat* asf = av_find_input_format("asf");
    if (!asf || avformat_open_input(&d->m_format, path.c_str(), asf, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(d->m_format, nullptr) < 0)
        return nullptr;
    const AVCodec* codec = nullptr;
    d->m_stream = av_find_best_stream(d->m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->m_stream < 0 || !codec)
        return nullptr;
    const AVCodecID id = codec->id;
    if (id != AV_CODEC_ID_WMAV1 && id != AV_CODEC_ID_WMAV2 && id != AV_CODEC_ID_WMAPRO
        && id != AV_CODEC_ID_WMALOSSLESS && id != AV_CODEC_ID_WMAVOICE)
        return nullptr;
    AVStream* stream = d->m_format->streams[d->m_stream];
    d->m_codec = avcodec_alloc_context3(codec);
    if (!d->m_codec || avcodec_parameters_to_context(d->m_codec, stream->codecpar) < 0)
        return nullptr;
    d->m_codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL; // the delay is removed here, exactly
    if (avcodec_open2(d->m_codec, codec, nullptr) < 0)
        return nullptr;
    const int channels = d->m_codec->ch_layout.nb_channels;
    if (channels < 1 || channels > 8 || d->m_codec->sample_rate < 1000 || d->m_codec->sample_rate > 384000)
        return nullptr;
    d->m_rate = unsigned(d->m_codec->sample_rate);
    d->m_channels = unsigned(channels);
    if (swr_alloc_set_opts2(&d->m_swr, &d->m_codec->ch_layout, AV_SAMPLE_FMT_S16, d->m_codec->sample_rate,
                            &d->m_codec->ch_layout, d->m_codec->sample_fmt, d->m_codec->sample_rate, 0,
                            nullptr) < 0
        || swr_init(d->m_swr) < 0)
        return nullptr;
    d->m_packet = av_packet_alloc();
    d->m_frame = av_frame_alloc();
    if (!d->m_packet || !d->m_frame)
        return nullptr;
    if (d->m_format->duration > 0)
        d->m_length = std::llround(double(d->m_format->duration) * d->m_rate / AV_TIME_BASE);
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(d->m_format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        d->m_tags += tag->key;
        d->m_tags += '=';
        d->m_tags += tag->value;
        d->m_tags += '\0';
    }
    // The first frame tells the delay; a file that yields none is refused.
    if (!d->decodeMore())
        return nullptr;
    return d;
}

WmaDecoder::~WmaDecoder()
{
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

void WmaDecoder::appendFrame()
{
    const int n = m_frame->nb_samples;
    if (n <= 0)
        return;
    if (m_delay < 0) {
        // The decoder's first frame is its overlap delay: one frame length.
        m_delay = n;
        m_nextFrame = -m_delay;
    }
    std::vector<std::int16_t> pcm(std::size_t(n) * m_channels);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int got = swr_convert(m_swr, outPlanes, n, const_cast<const uint8_t**>(m_frame->extended_data), n);
    if (got <= 0)
        return;
    std::int64_t first = m_nextFrame;
    m_nextFrame += got;
    // Keep the frames from the target (and from 0) on, up to the declared length.
    const std::int64_t keepFrom = std::max<std::int64_t>(m_target, 0);
    std::int64_t begin = std::max<std::int64_t>(0, keepFrom - first);
    std::int64_t end = got;
    if (m_length >= 0)
        end = std::min<std::int64_t>(end, m_length - first);
    if (end <= begin)
        return;
    if (m_pendingRead > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(m_pendingRead * m_channels));
        m_pendingRead = 0;
    }
    m_pending.insert(m_pending.end(), pcm.begin() + begin * m_channels, pcm.begin() + end * m_channels);
    m_appended += end - begin;
}

bool WmaDecoder::decodeMore()
{
    const std::int64_t before = m_appended;
    while (!m_ended && m_appended == before) {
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

std::size_t WmaDecoder::read(std::int16_t* out, std::size_t frames)
{
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t available = m_pending.size() / m_channels - m_pendingRead;
        if (available == 0) {
            if (!decodeMore())
                break;
            continue;
        }
        const std::size_t n = std::min(available, frames - done);
        std::copy_n(m_pending.data() + m_pendingRead * m_channels, n * m_channels, out + done * m_channels);
        m_pendingRead += n;
        done += n;
    }
    return done;
}

bool WmaDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || (m_length >= 0 && frame > m_length))
        return false;
    AVStream* stream = m_format->streams[m_stream];
    // Land a little before the target: packets start at their time stamps rounded to the
    // millisecond, and the decoder needs its delay frame before the first usable sample.
    const std::int64_t back = frame - m_delay - m_rate / 10;
    const std::int64_t ts = av_rescale_q(std::max<std::int64_t>(0, back), AVRational{1, int(m_rate)},
                                         stream->time_base);
    if (av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(m_codec);
    m_pending.clear();
    m_pendingRead = 0;
    m_draining = false;
    m_ended = false;
    m_target = frame;
    // The first frame after the seek tells where we are: its time stamp marks the start of
    // the delay frame the decoder gives first.
    bool placed = false;
    while (!placed) {
        const int read = av_read_frame(m_format, m_packet);
        if (read < 0)
            return false;
        if (m_packet->stream_index == m_stream && m_packet->pts != AV_NOPTS_VALUE) {
            // Time stamps are whole milliseconds, but packets start on frame boundaries, and
            // every frame holds the same number of samples: the nearest boundary is exact.
            const std::int64_t stamped = av_rescale_q(m_packet->pts, stream->time_base, AVRational{1, int(m_rate)});
            const std::int64_t start = (stamped + m_delay / 2) / m_delay * m_delay;
            m_nextFrame = start - m_delay;
            placed = true;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
    return m_nextFrame <= frame;
}
