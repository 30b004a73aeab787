#include "plugins/in_flac/FlacDecoder.h"

#include "decoders/SampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The value of a "NAME=value" comment when its name is `name` (any case).
bool commentValue(const FLAC__StreamMetadata_VorbisComment_Entry& entry, const char* name, std::string& value)
{
    const std::string text(reinterpret_cast<const char*>(entry.entry), entry.length);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals != std::strlen(name) || ::strncasecmp(text.c_str(), name, equals) != 0)
        return false;
    value = text.substr(equals + 1);
    return true;
}

// Stereo gains of each channel of a surround file, in FLAC's channel order (front left,
// front right, centre, LFE, back or side pairs), scaled so the mix cannot clip.
struct Downmix {
    double left[8];
    double right[8];
};

Downmix scaled(std::initializer_list<std::pair<double, double>> gains)
{
    Downmix mix{};
    double sum = 0;
    int c = 0;
    for (const auto& [left, right] : gains) {
        mix.left[c] = left;
        mix.right[c] = right;
        sum += left;
        ++c;
    }
    for (int i = 0; i < 8; ++i) {
        mix.left[i] /= sum;
        mix.right[i] /= sum;
    }
    return mix;
}

const Downmix& downmixFor(unsigned channels)
{
    constexpr double h = 0.7071;  // -3 dB for a channel shared by both sides
    static const Downmix mixes[] = {
        scaled({{1, 0}, {0, 1}, {h, h}}),                                          // 3: L R C
        scaled({{1, 0}, {0, 1}, {1, 0}, {0, 1}}),                                  // 4: L R BL BR
        scaled({{1, 0}, {0, 1}, {h, h}, {1, 0}, {0, 1}}),                          // 5: L R C BL BR
        scaled({{1, 0}, {0, 1}, {h, h}, {0, 0}, {1, 0}, {0, 1}}),                  // 6: + LFE
        scaled({{1, 0}, {0, 1}, {h, h}, {0, 0}, {h, h}, {1, 0}, {0, 1}}),          // 7: L R C LFE BC SL SR
        scaled({{1, 0}, {0, 1}, {h, h}, {0, 0}, {1, 0}, {0, 1}, {h, 0}, {0, h}}),  // 8: L R C LFE BL BR SL SR
    };
    return mixes[channels - 3];
}

// The usual CD-quality file needs no conversion, only an interleave: four frames at a time in
// vectors (libFLAC's 32-bit samples of a 16-bit file fit 16 bits exactly).
void interleave16(const FLAC__int32* left, const FLAC__int32* right, std::int16_t* out, unsigned frames)
{
    typedef std::int32_t Ints4 __attribute__((vector_size(16)));
    typedef std::int16_t Shorts4 __attribute__((vector_size(8)));
    typedef std::int16_t Shorts8 __attribute__((vector_size(16)));
    unsigned i = 0;
    for (; i + 4 <= frames; i += 4) {
        Ints4 l, r;
        std::memcpy(&l, left + i, sizeof l);
        std::memcpy(&r, right + i, sizeof r);
        const Shorts8 pairs = __builtin_shufflevector(__builtin_convertvector(l, Shorts4),
                                                      __builtin_convertvector(r, Shorts4), 0, 4, 1, 5, 2, 6, 3, 7);
        std::memcpy(out + 2 * i, &pairs, sizeof pairs);
    }
    for (; i < frames; ++i) {
        out[2 * i] = static_cast<std::int16_t>(left[i]);
        out[2 * i + 1] = static_cast<std::int16_t>(right[i]);
    }
}

} // namespace

FlacDecoder::FlacDecoder() : m_decoder(FLAC__stream_decoder_new())
{
}

FlacDecoder::~FlacDecoder()
{
    if (m_decoder) {
        FLAC__stream_decoder_finish(m_decoder);
        FLAC__stream_decoder_delete(m_decoder);
    }
}

bool FlacDecoder::open(const std::string& path)
{
    if (!m_decoder) {
        m_error = "Out of memory.";
        return false;
    }
    FLAC__stream_decoder_set_md5_checking(m_decoder, false);
    FLAC__stream_decoder_set_metadata_respond(m_decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (FLAC__stream_decoder_init_file(m_decoder, path.c_str(), &FlacDecoder::onWrite, &FlacDecoder::onMetadata,
                                       &FlacDecoder::onError, this)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        m_error = "The file cannot be opened.";
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(m_decoder) || m_bitsPerSample == 0) {
        m_error = "The file is not a FLAC file.";
        return false;
    }
    if (m_sourceChannels < 1 || m_sourceChannels > 8) {
        m_error = "The FLAC file has a channel layout that cannot be played.";
        return false;
    }
    return true;
}

std::string FlacDecoder::tagTitle() const
{
    if (m_title.empty())
        return {};
    return m_artist.empty() ? m_title : m_artist + " - " + m_title;
}

bool FlacDecoder::read(std::vector<std::int16_t>& block)
{
    // A seek may have left the start of its frame here already.
    while (m_pending.empty()) {
        if (m_failed || FLAC__stream_decoder_get_state(m_decoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
            return false;
        if (!FLAC__stream_decoder_process_single(m_decoder)) {
            m_error = "The FLAC data is damaged.";
            return false;
        }
    }
    block.swap(m_pending);
    m_pending.clear();
    return true;
}

bool FlacDecoder::seek(std::int64_t frame)
{
    m_pending.clear();
    m_failed = false;
    if (frame < 0 || (m_format.totalFrames > 0 && frame >= m_format.totalFrames))
        return false;
    if (FLAC__stream_decoder_seek_absolute(m_decoder, static_cast<FLAC__uint64>(frame)))
        return true;
    // A failed seek leaves the decoder in a state it only leaves by a flush.
    FLAC__stream_decoder_flush(m_decoder);
    return false;
}

FLAC__StreamDecoderWriteStatus FlacDecoder::onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* self)
{
    auto* decoder = static_cast<FlacDecoder*>(self);
    const unsigned channels = frame->header.channels;
    const unsigned bits = frame->header.bits_per_sample ? frame->header.bits_per_sample : decoder->m_bitsPerSample;
    if (channels != decoder->m_sourceChannels || bits == 0 || bits > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const unsigned blocksize = frame->header.blocksize;
    // Wider samples are rounded to 16 bits by the suite's one conversion (exact for 24 bits);
    // narrower ones are scaled up. The mix below works on the unrounded level.
    const auto level = [bits](FLAC__int32 sample) { return std::ldexp(double(sample), 16 - int(bits)); };
    const auto to16 = [bits](FLAC__int32 sample) {
        return bits > 16 ? decoders::toInt16(std::ldexp(float(sample), 1 - int(bits)))
                         : std::int16_t(sample * (1 << (16 - bits)));
    };
    // A seek delivers the frame that holds the target from the target on, so this block may
    // be appended to what the seek already left.
    const unsigned outChannels = static_cast<unsigned>(decoder->m_format.channels);
    const std::size_t start = decoder->m_pending.size();
    decoder->m_pending.resize(start + std::size_t{blocksize} * outChannels);
    std::int16_t* out = decoder->m_pending.data() + start;
    if (bits == 16 && channels == 2) {
        interleave16(buffer[0], buffer[1], out, blocksize);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    if (channels <= 2) {
        for (unsigned i = 0; i < blocksize; ++i)
            for (unsigned c = 0; c < channels; ++c)
                *out++ = static_cast<std::int16_t>(to16(buffer[c][i]));
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    const Downmix& mix = downmixFor(channels);
    for (unsigned i = 0; i < blocksize; ++i) {
        double left = 0, right = 0;
        for (unsigned c = 0; c < channels; ++c) {
            const double sample = level(buffer[c][i]);
            left += sample * mix.left[c];
            right += sample * mix.right[c];
        }
        *out++ = static_cast<std::int16_t>(std::clamp(std::lround(left), -32768L, 32767L));
        *out++ = static_cast<std::int16_t>(std::clamp(std::lround(right), -32768L, 32767L));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
{
    auto* decoder = static_cast<FlacDecoder*>(self);
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        const auto& info = metadata->data.stream_info;
        decoder->m_format.sampleRate = static_cast<int>(info.sample_rate);
        decoder->m_sourceChannels = info.channels;
        decoder->m_format.channels = info.channels <= 2 ? static_cast<int>(info.channels) : 2;
        decoder->m_format.totalFrames = info.total_samples ? static_cast<std::int64_t>(info.total_samples) : -1;
        decoder->m_bitsPerSample = info.bits_per_sample;
    } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const auto& comments = metadata->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
            std::string value;
            if (decoder->m_artist.empty() && commentValue(comments.comments[i], "ARTIST", value))
                decoder->m_artist = value;
            else if (decoder->m_title.empty() && commentValue(comments.comments[i], "TITLE", value))
                decoder->m_title = value;
        }
    }
}

void FlacDecoder::onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self)
{
    // Lost sync or a bad frame: stop here rather than play what follows as noise.
    static_cast<FlacDecoder*>(self)->m_failed = true;
}

std::unique_ptr<PluginDecoder> makeFlacDecoder()
{
    return std::make_unique<FlacDecoder>();
}
